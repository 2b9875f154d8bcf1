#!/usr/bin/env bash
# Runs one command (a ctest call) inside one Wine session: a prefix made
# beforehand and a lasting Wine server, so that every test process starts in a
# fraction of a second and all of them share this session's display. The
# server is ended when the command ends.
#   scripts/with-x-server.sh wine-session.sh COMMAND [ARGS...]
set -uo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
export WINEPREFIX=${WINEPREFIX:-$root/build-win64/wine-prefix}
bash "$root/scripts/windows/wine-run.sh" cmd /c exit >/dev/null 2>&1 || true
/usr/lib/wine/wineserver64 -p </dev/null >/dev/null 2>&1
"$@"
status=$?
/usr/lib/wine/wineserver64 -k </dev/null >/dev/null 2>&1 || true
exit $status
