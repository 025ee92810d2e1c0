#!/bin/sh
# Starts the Tarnwick host in command-line mode. Works through symbolic links: the host is
# found next to the launcher's real location, under ../libexec/tarnwick.
self=$(readlink -f -- "$0") || exit 4
here=$(dirname -- "$self")
exec "$here/../libexec/tarnwick/tarnwick" --cli "$@"
