#!/usr/bin/env bash
# The AppStream metainfo: valid on its own and together with the installed tree (its desktop
# entry must be there), its release the version the installed program reports, its icon one
# the installation ships, and a screenshot for software centres.
#   metainfo.sh <prefix>
set -uo pipefail
source "$(dirname "$0")/common.sh"
private_home
prefix=$1
file="$prefix/share/metainfo/io.github.brackenfold.Tarnwick.metainfo.xml"

[ -f "$file" ] || { fail "no metainfo at $file"; finish; }
appstreamcli validate --no-net "$file" || fail "appstreamcli validate rejects $file"
appstreamcli validate-tree --no-net "$prefix" || fail "appstreamcli validate-tree rejects $prefix"

version=$("$prefix/bin/tarnwick" --version | awk '{print $2}')
[ -n "$version" ] || fail "the installed program reports no version"
grep -q "<release version=\"$version\"" "$file" || fail "no release $version in the metainfo"

icon=$(sed -n 's:.*<icon type="stock">\(.*\)</icon>.*:\1:p' "$file")
[ -f "$prefix/share/icons/hicolor/scalable/apps/$icon.svg" ] ||
    fail "the metainfo names the icon '$icon', which is not installed"
grep -q '<screenshot type="default">' "$file" || fail "no default screenshot"
grep -q '<image>[^<]*/docs/screenshots/[^<]*\.png</image>' "$file" ||
    fail "the screenshots are not taken from docs/screenshots"
finish
