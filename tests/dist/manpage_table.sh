#!/usr/bin/env bash
# The manual page's option tags come from the program's table of commands: the page builds as
# it is, and a page that lacks an option, names one the program does not have or lists them in
# another order does not build.
#   manpage_table.sh <command_tables program> <page template>
set -uo pipefail
source "$(dirname "$0")/common.sh"
tables=$1 template=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

"$tables" man "$template" "$work/page" 2>"$work/err" || fail "the page does not build: $(cat "$work/err")"
grep -qx '\.BR \\-o ", " \\-\\-out " \\fIfile\\fP"' "$work/page" ||
    fail "the page has no tag line for --out: $(grep -n 'out' "$work/page" | head -3)"
grep -q '^\.\\" option ' "$work/page" && fail "a marker is left in the page"

# Cases: a sed script that spoils the template, and what the refusal names.
while IFS='|' read -r script expected; do
    sed "$script" "$template" >"$work/bad"
    if "$tables" man "$work/bad" "$work/page" 2>"$work/err"; then
        fail "'$script' builds"
    elif ! grep -qF -- "$expected" "$work/err"; then
        fail "'$script' fails with: $(cat "$work/err")"
    fi
done <<'CASES'
/^\.\\" option scan --all$/d|the options of scan are --json --all --core
s/^\(\.\\" option sites --core\)$/\1\n.\\" option sites --out/|the page names sites --out
/^\.\\" option scan --json$/{h;d};/^\.\\" option scan --all$/G|but --all --json --core
CASES
finish
