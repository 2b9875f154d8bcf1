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
# Debian's Wine comes without its preloader, which would reserve the fixed
# Windows addresses before anything else is mapped. Without it, the kernel puts
# the loader's heap anywhere in the GiB above the loader (0x7d000000), and now
# and then on the shared user data page at 0x7ffe0000: the process then ends at
# once with status 1 ("failed to map the shared user data", an error that
# WINEDEBUG=-all hides). A layout without randomisation keeps the heap right
# above the loader, clear of that page.
exec setarch --addr-no-randomize /usr/lib/wine/wine64 "$@"
