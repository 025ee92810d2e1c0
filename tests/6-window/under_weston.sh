#!/usr/bin/env bash
# Runs window tests on a real Wayland compositor: Debian's weston with its headless back end,
# drawing with pixman so that its screenshooter can take pictures of what it composes. Every
# screenshot the tests save is then also taken from the compositor, as <name>-weston.png: the
# windows where weston placed them, not only what each widget paints.
#   under_weston.sh PROGRAM [ARGUMENT...]
#   under_weston.sh --shot PATH        (called by the tests: one compositor picture to PATH)
set -euo pipefail

if [ "${1:-}" = "--shot" ]; then
    scratch=$(mktemp -d)
    trap 'rm -rf "$scratch"' EXIT
    # The screenshooter writes wayland-screenshot-<time>.png into its working folder.
    (cd "$scratch" && timeout 20 weston-screenshooter >/dev/null)
    mv "$scratch"/*.png "$2"
    exit 0
fi

for tool in weston weston-screenshooter; do
    command -v "$tool" >/dev/null || { echo "missing $tool: run scripts/setup --test" >&2; exit 1; }
done
runtime=$(mktemp -d)
chmod 700 "$runtime"
weston_pid=
cleanup() {
    [ -n "$weston_pid" ] && kill "$weston_pid" 2>/dev/null && wait "$weston_pid" 2>/dev/null
    rm -rf "$runtime"
}
trap cleanup EXIT

export XDG_RUNTIME_DIR=$runtime
socket=tarnwick-test
# --debug lets the screenshooter client take pictures.
weston --backend=headless-backend.so --use-pixman --width=1440 --height=900 \
    --socket="$socket" --idle-time=0 --debug --log="$runtime/weston.log" &
weston_pid=$!
for _ in $(seq 200); do
    [ -S "$runtime/$socket" ] && break
    kill -0 "$weston_pid" 2>/dev/null || break
    sleep 0.1
done
if [ ! -S "$runtime/$socket" ]; then
    echo "weston did not start:" >&2
    cat "$runtime/weston.log" >&2
    exit 1
fi

unset DISPLAY
# Headless weston has no seat (no keyboard or pointer device); Qt's Wayland text-input path then
# crashes on a synthetic key event, so the plain compose input method is used instead.
export QT_IM_MODULE=compose
# The widgets draw into shared memory; without this Qt's Wayland client also sets up EGL, and
# where Mesa's drivers are installed the driver it loads is unloaded again at exit, so the leak
# LeakSanitizer finds in it carries no module name a suppression could match. Weston draws with
# pixman here, so EGL would buy nothing; a name with no buffer plug-in means shared memory only.
export QT_WAYLAND_CLIENT_BUFFER_INTEGRATION=none
export WAYLAND_DISPLAY=$socket QT_QPA_PLATFORM=wayland TARNWICK_TEST_PLATFORM=wayland
export TARNWICK_COMPOSITOR_SHOT="$(cd "$(dirname "$0")" && pwd)/$(basename "$0")"
"$@"
