# Shared by the checks of the installed files: failure reporting and the scratch environment.
# Every check runs the installed program with a private HOME and the small catalogue beside
# this file, so nothing depends on the user's settings or on the built-in catalogue.

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
failures=0

fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}

# Ends the check: non-zero when any expectation failed.
finish() {
    if [ "$failures" -ne 0 ]; then
        echo "$failures failure(s)" >&2
        exit 1
    fi
    echo "ok"
}

# A private HOME for the program, removed at exit.
private_home() {
    TARNWICK_TEST_HOME=$(mktemp -d)
    trap 'rm -rf "$TARNWICK_TEST_HOME"' EXIT
    export HOME="$TARNWICK_TEST_HOME" XDG_CONFIG_HOME="$TARNWICK_TEST_HOME/.config"
    export XDG_DATA_HOME="$TARNWICK_TEST_HOME/.local/share"
    export TARNWICK_SITES="$here/sites.json"
    unset TARNWICK_PROFILE TARNWICK_DEBUG TARNWICK_LANG LD_LIBRARY_PATH
}
