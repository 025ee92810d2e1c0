#!/usr/bin/env bash
# The manual page: found by `man` under the installation, rendered without a single warning,
# of the installed program's version, and naming every option the program's own help texts
# name, every environment variable and every exit status.
#   manpage.sh <prefix>
set -uo pipefail
source "$(dirname "$0")/common.sh"
private_home
prefix=$1
program="$prefix/bin/tarnwick"
page="$prefix/share/man/man1/tarnwick.1.gz"
export LC_ALL=C.UTF-8 MANWIDTH=80

[ -f "$page" ] || { fail "no manual page at $page"; finish; }
found=$(MANPATH="$prefix/share/man" man -w tarnwick 2>&1)
[ "$found" = "$page" ] || fail "man -w tarnwick finds '$found' instead of $page"

warnings=$(man --warnings -l "$page" 2>&1 >/dev/null)
[ -z "$warnings" ] || fail "rendering warns: $warnings"
text=$(man -l "$page" 2>/dev/null)
[ -n "$text" ] || fail "the page renders empty"

version=$("$program" --version | awk '{print $2}')
zcat "$page" | grep -q "^\.TH TARNWICK 1 .*\"Tarnwick $version\"" ||
    fail "the page is not of version $version"

# Every option the help texts name, long and short ("-h," as in "  -h, --help"), leaving out
# the install line's "ln -sf".
options=$( { "$program" --help; "$program" help scan; "$program" help sites; } |
    grep -v ' ln -sf ' | grep -oE '(^|[ [`])--?[a-z][a-z-]*' | sed 's/^[ [`]//' | sort -u)
[ "$(echo "$options" | wc -l)" -ge 12 ] || fail "too few options read from the help: $options"
for option in $options; do
    grep -qE -- "(^|[^a-z-])$option([^a-z-]|$)" <<<"$text" || fail "the page does not name $option"
done

for name in TARNWICK_SITES TARNWICK_PROFILE TARNWICK_LANG TARNWICK_ACCEPT TARNWICK_DEBUG \
    XDG_CONFIG_HOME XDG_DATA_HOME; do
    grep -q "$name" <<<"$text" || fail "the page does not name $name"
done
status=$(sed -n '/^EXIT STATUS/,/^[A-Z]/p' <<<"$text" | grep -oE '^ {7}[0-9]+ ' | tr -d ' ' |
    tr '\n' ' ')
[ "$status" = "0 1 2 4 130 143 " ] || fail "exit statuses listed: '$status', expected 0 1 2 4 130 143"
grep -q 'Brackenfold/Tarnwick.conf' <<<"$text" || fail "the settings file is not named"
finish
