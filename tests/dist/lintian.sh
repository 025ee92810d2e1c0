#!/usr/bin/env bash
# Debian's package checker on both packages that dist.packages built: no error and no warning.
# The packages' own overrides (dist/debian/*.lintian-overrides) each say why they are there.
# Also: each package's copyright file keeps the site catalogue's upstream notices, as the
# catalogue states it, and the Debian changelog's newest entry is the package's version.
#   lintian.sh <packages folder> <site catalogue>
set -uo pipefail
source "$(dirname "$0")/common.sh"
out=$1 catalogue=$2
command -v lintian >/dev/null || { fail "lintian is missing: run scripts/setup --test"; finish; }

# One line per upstream list: the authors' line and the licence's words to look for.
upstreams=$(python3 -c 'import json, sys
doc = json.load(open(sys.argv[1]))
for u in doc.get("upstreams") or [doc["upstream"]]:
    print("the authors of %s (%s)" % (u["name"], u["url"])); print(u["license"] + " licence")' \
    "$catalogue") || { fail "no upstream list named in $catalogue"; finish; }
mapfile -t notices <<<"$upstreams"

for package in tarnwick-cli tarnwick; do
    deb=$(ls "$out/${package}"_*.deb 2>/dev/null)
    [ -f "$deb" ] || { fail "no $package package in $out"; continue; }
    # Root is how CI runs; lintian only says it would rather not.
    report=$(lintian --fail-on error,warning "$deb" 2>&1)
    status=$?
    report=$(grep -v 'running with root privileges' <<<"$report")
    [ "$status" -eq 0 ] && ! grep -qE '^[EW]: ' <<<"$report" ||
        fail "lintian on $package (status $status): $report"

    doc="./usr/share/doc/$package"
    copyright=$(dpkg-deb --fsys-tarfile "$deb" | tar -xOf - "$doc/copyright" 2>/dev/null)
    for part in "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/" \
        "the Tarnwick authors" "${notices[@]}" "released under the" \
        "Permission is hereby granted"; do
        grep -qF -- "$part" <<<"$copyright" || fail "$package's copyright file lacks '$part'"
    done
    version=$(dpkg-deb -f "$deb" Version)
    top=$(dpkg-deb --fsys-tarfile "$deb" | tar -xOf - "$doc/changelog.Debian.gz" 2>/dev/null |
        gzip -dc | head -1)
    [[ "$top" == "tarnwick ($version) "* ]] ||
        fail "$package's changelog starts '$top', not version $version"
done
finish
