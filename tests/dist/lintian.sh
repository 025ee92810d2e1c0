#!/usr/bin/env bash
# Debian's package checker on both packages that dist.packages built: no error and no warning.
# The packages' own overrides (dist/debian/*.lintian-overrides) each say why they are there.
# Also: each package's copyright file keeps the site catalogue's upstream notice, as the
# catalogue states it, and the Debian changelog's newest entry is the package's version.
#   lintian.sh <packages folder> <site catalogue>
set -uo pipefail
source "$(dirname "$0")/common.sh"
out=$1 catalogue=$2
command -v lintian >/dev/null || { fail "lintian is missing: run scripts/setup"; finish; }

upstream=$(python3 -c 'import json, sys
u = json.load(open(sys.argv[1]))["upstream"]
print(u["name"]); print(u["url"]); print(u["license"])' "$catalogue") ||
    { fail "no upstream block in $catalogue"; finish; }
mapfile -t notice <<<"$upstream"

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
        "the Tarnwick authors" "the authors of ${notice[0]} (${notice[1]})" \
        "released under the" "${notice[2]} licence" "Permission is hereby granted"; do
        grep -qF -- "$part" <<<"$copyright" || fail "$package's copyright file lacks '$part'"
    done
    version=$(dpkg-deb -f "$deb" Version)
    top=$(dpkg-deb --fsys-tarfile "$deb" | tar -xOf - "$doc/changelog.Debian.gz" 2>/dev/null |
        gzip -dc | head -1)
    [[ "$top" == "tarnwick ($version) "* ]] ||
        fail "$package's changelog starts '$top', not version $version"
done
finish
