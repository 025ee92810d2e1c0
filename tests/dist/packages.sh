#!/usr/bin/env bash
# The two Debian packages: built with CPack from the build, their dependencies computed from
# the binaries, each with its own files; unpacked together they run; the command-line package
# alone needs no window toolkit, X11 or GL library, neither by its dependencies nor when run.
#   packages.sh <build dir> <scratch dir>
set -uo pipefail
source "$(dirname "$0")/common.sh"
private_home
build=$1 scratch=$2
# The window toolkit and what it pulls in, as Debian package names and as library file names.
gui_packages='libqt6gui|libqt6widgets|libqt6opengl|libx11|libxcb|libxkbcommon|libgl1|libglx|libegl|libopengl|libfontconfig|libfreetype'
gui_sonames='libQt6(Gui|Widgets|OpenGL)\.|libX11\.|libxcb|libxkbcommon|libGL\.|libGLX|libEGL|libOpenGL|libfontconfig|libfreetype'

rm -rf "$scratch"
mkdir -p "$scratch"
cpack -G DEB -B "$scratch/out" --config "$build/CPackConfig.cmake" >"$scratch/cpack.log" 2>&1 ||
    { cat "$scratch/cpack.log" >&2; fail "cpack failed"; finish; }
cli=$(ls "$scratch"/out/tarnwick-cli_*.deb 2>/dev/null)
window=$(ls "$scratch"/out/tarnwick_*.deb 2>/dev/null)
[ -f "$cli" ] && [ -f "$window" ] || { fail "packages missing: $(ls "$scratch/out")"; finish; }

# Dependencies.
version=$(dpkg-deb -f "$cli" Version)
cli_depends=$(dpkg-deb -f "$cli" Depends)
window_depends=$(dpkg-deb -f "$window" Depends)
for needed in libqt6core6 libcurl4; do
    grep -q "$needed" <<<"$cli_depends" || fail "tarnwick-cli does not depend on $needed: $cli_depends"
done
if grep -qE "$gui_packages" <<<"$cli_depends"; then
    fail "tarnwick-cli depends on window libraries: $cli_depends"
fi
if grep -q keychain <<<"$cli_depends"; then
    fail "tarnwick-cli depends on the keyring library: $cli_depends"
fi
# The keyring library comes from the window library's links, through dpkg-shlibdeps.
for needed in "tarnwick-cli (= $version)" fonts-noto-cjk libqt6keychain1; do
    grep -qF "$needed" <<<"$window_depends" || fail "tarnwick does not depend on $needed: $window_depends"
done

# Contents: each file in one package, the command line's in tarnwick-cli, the desktop's in
# tarnwick, and nothing installed outside the two components.
files() { dpkg-deb -c "$1" | awk '{print $6}' | grep -v '/$' | sed 's:^\./::' | sort; }
files "$cli" >"$scratch/cli.files"
files "$window" >"$scratch/window.files"
both=$(comm -12 "$scratch/cli.files" "$scratch/window.files")
[ -z "$both" ] || fail "files in both packages: $both"
while read -r package file; do
    grep -qx "$file" "$scratch/$package.files" || fail "$file is not in the $package package"
done <<'FILES'
cli usr/bin/tarnwick
cli usr/libexec/tarnwick/tarnwick
cli usr/share/man/man1/tarnwick.1.gz
cli usr/share/bash-completion/completions/tarnwick
cli usr/share/zsh/site-functions/_tarnwick
cli usr/share/fish/vendor_completions.d/tarnwick.fish
window usr/share/applications/tarnwick.desktop
window usr/share/icons/hicolor/scalable/apps/tarnwick.svg
window usr/share/icons/hicolor/48x48/apps/tarnwick.png
window usr/share/metainfo/io.github.brackenfold.Tarnwick.metainfo.xml
FILES
# The desktop state is the window's alone: the command line neither ships nor loads it.
grep -q 'libtarnwick-state' "$scratch/cli.files" && fail "tarnwick-cli ships the desktop state library"
grep -q 'libtarnwick-state' "$scratch/window.files" || fail "tarnwick does not ship the desktop state library"
cmake --install "$build" --component Unspecified --prefix "$scratch/unspecified" >/dev/null
[ ! -e "$scratch/unspecified" ] ||
    fail "installed in neither package: $(find "$scratch/unspecified" -type f)"

# Both packages unpacked into one root: the program runs from there, the desktop entry starts
# it, and every binary finds its libraries.
elves() { find "$1" -type f \( -name '*.so*' -o -path '*/libexec/*' \); }
run_checks() {
    local root=$1 out
    out=$("$root/usr/bin/tarnwick" --version 2>&1)
    [ "$out" = "tarnwick ${version%-*} (Tarnwick, build 2)" ] ||
        fail "tarnwick --version from $root gives: $out"
    out=$("$root/usr/bin/tarnwick" sites 2>&1) || fail "tarnwick sites from $root fails: $out"
    grep -q '^  Mastodon ' <<<"$out" || fail "tarnwick sites from $root does not list: $out"
    local elf
    while IFS= read -r elf; do
        ldd "$elf" | grep -q 'not found' && fail "$elf misses libraries: $(ldd "$elf" | grep 'not found')"
    done < <(elves "$root")
}
full="$scratch/root-full"
dpkg-deb -x "$cli" "$full" && dpkg-deb -x "$window" "$full"
run_checks "$full"
grep -qx 'Exec=/usr/libexec/tarnwick/tarnwick' "$full/usr/share/applications/tarnwick.desktop" ||
    fail "the packaged desktop entry does not start /usr/libexec/tarnwick/tarnwick"
# The program the entry starts opens its window (on Qt's offscreen platform) and keeps it open
# until stopped, instead of failing at once, as it does when the window library is not found.
window_err=$(QT_QPA_PLATFORM=offscreen TARNWICK_ACCEPT=1 timeout 4 \
    "$full/usr/libexec/tarnwick/tarnwick" 2>&1 >/dev/null)
status=$?
[ "$status" -eq 124 ] || fail "the window stopped by itself with status $status: $window_err"

# The command-line package alone, with the window libraries made unloadable: empty files of
# their names come first in the library path, so loading any of them fails the start.
headless="$scratch/root-cli"
dpkg-deb -x "$cli" "$headless"
while IFS= read -r elf; do
    loaded=$(ldd "$elf" | grep -E "$gui_sonames|libtarnwick-state")
    [ -z "$loaded" ] || fail "$elf loads window libraries: $loaded"
done < <(elves "$headless")
poison="$scratch/poison"
mkdir -p "$poison"
for library in libQt6Gui.so.6 libQt6Widgets.so.6 libQt6OpenGL.so.6 libX11.so.6 libxcb.so.1 \
    libxkbcommon.so.0 libGL.so.1 libGLX.so.0 libEGL.so.1 libOpenGL.so.0 libfontconfig.so.1 \
    libfreetype.so.6; do
    : >"$poison/$library"
done
LD_LIBRARY_PATH=$poison run_checks "$headless"
finish
