#!/usr/bin/env bash
# The installed program runs from its prefix alone (its libraries found through run paths, no
# LD_LIBRARY_PATH), also through a symbolic link to the launcher and after the whole prefix is
# moved elsewhere; and the main help's install line names the launcher of that installation.
#   installed_program.sh <prefix>
set -uo pipefail
source "$(dirname "$0")/common.sh"
private_home
prefix=$1

check_installation() {
    local root=$1 launcher=$2 out
    out=$("$launcher" sites 2>&1) || fail "'$launcher sites' fails: $out"
    grep -q '^  GitHub ' <<<"$out" || fail "'$launcher sites' does not list the catalogue: $out"
    out=$("$launcher" --help)
    local line="  sudo ln -sf \"$root/bin/tarnwick\" /usr/local/bin/tarnwick"
    grep -qxF -- "$line" <<<"$out" ||
        fail "the help of $launcher lacks '$line': $(grep 'ln -sf' <<<"$out")"
}

check_installation "$prefix" "$prefix/bin/tarnwick"

ln -s "$prefix/bin/tarnwick" "$HOME/tarnwick-link"
check_installation "$prefix" "$HOME/tarnwick-link"

moved="$HOME/moved prefix"
cp -a "$prefix" "$moved"
check_installation "$moved" "$moved/bin/tarnwick"
finish
