#!/usr/bin/env bash
# Runs one command (a ctest call) inside one Wine session: a prefix made
# beforehand and a lasting Wine server, so that every test process starts in a
# fraction of a second and all of them share this session's display. The
# server is ended when the command ends.
#   scripts/with-x-server.sh wine-session.sh COMMAND [ARGS...]
set -uo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
export WINEPREFIX=${WINEPREFIX:-$root/build-win64/wine-prefix}
wineserver=/usr/lib/wine/wineserver64

# The lasting server comes first: a Wine process that finds no server starts
# one through Debian's wrapper, which asks for no persistence (-p0), and a
# second server cannot start beside it. A server left by an earlier session of
# this prefix is ended first.
# The server runs in the prefix's folder, which a first session has yet to make.
mkdir -p "$WINEPREFIX"
"$wineserver" -k </dev/null >/dev/null 2>&1 || true
if ! "$wineserver" -p </dev/null >/dev/null 2>&1; then
  echo "wine-session.sh: the Wine server of $WINEPREFIX did not start" >&2
  exit 1
fi
bash "$root/scripts/windows/wine-run.sh" cmd /c exit >/dev/null 2>&1 || true
"$@"
status=$?
"$wineserver" -k </dev/null >/dev/null 2>&1 || true
exit $status
