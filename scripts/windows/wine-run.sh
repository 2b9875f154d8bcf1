#!/usr/bin/env bash
# Runs a Windows program of the x86-64 build under Wine, in the build's own
# Wine prefix. Used as the cross build's test emulator.
#   wine-run.sh [--display] PROGRAM [ARGS...]
# --display: the program needs an X display; without one in DISPLAY it runs
# under its own Xvfb. Every Wine process of one session must share the display
# that the session's first process saw, so a caller that runs several starts
# one Xvfb around all of them.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
if [ "${1:-}" = "--display" ]; then
  shift
  if [ -z "${DISPLAY:-}" ]; then
    exec bash "$root/scripts/with-x-server.sh" -s "-screen 0 1280x1024x24" "$0" "$@"
  fi
fi
export WINEPREFIX=${WINEPREFIX:-$root/build-win64/wine-prefix}
export WINEDEBUG=${WINEDEBUG:--all}
export WINEDLLOVERRIDES=${WINEDLLOVERRIDES:-mscoree,mshtml=}
mkdir -p "$WINEPREFIX"
exec /usr/lib/wine/wine64 "$@"
