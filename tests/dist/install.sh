#!/usr/bin/env bash
# Fixture: installs the build into a fresh scratch prefix (with a blank in its name, as any
# path may have) for the checks that read the installed files.
#   install.sh <build dir> <prefix>
set -euo pipefail
build=$1 prefix=$2
rm -rf "$prefix"
cmake --install "$build" --prefix "$prefix" >/dev/null
