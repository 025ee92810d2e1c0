#!/usr/bin/env bash
# The desktop entry of an installation: valid for the desktop's menus, and starting the window
# of this very installation.
#   desktop_entry.sh <prefix>
set -uo pipefail
source "$(dirname "$0")/common.sh"
prefix=$1
entry="$prefix/share/applications/tarnwick.desktop"

[ -f "$entry" ] || { fail "no desktop entry at $entry"; finish; }
desktop-file-validate "$entry" || fail "desktop-file-validate rejects $entry"

# The Exec key, unquoted the way a desktop reads it, is the installed host.
exec_line=$(grep '^Exec=' "$entry")
expected="$prefix/libexec/tarnwick/tarnwick"
case "$prefix" in
    *[[:space:]]*) quoted="Exec=\"$expected\"" ;;
    *) quoted="Exec=$expected" ;;
esac
[ "$exec_line" = "$quoted" ] || fail "expected '$quoted', found '$exec_line'"
[ -x "$expected" ] || fail "the entry starts $expected, which is not an installed program"

grep -qx 'Icon=tarnwick' "$entry" || fail "the entry does not name the icon tarnwick"
grep -q '^Comment\[zh_CN\]=' "$entry" || fail "no Chinese comment"
grep -q '^GenericName\[zh_CN\]=' "$entry" || fail "no Chinese generic name"
finish
