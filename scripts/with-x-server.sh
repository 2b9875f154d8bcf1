#!/usr/bin/env bash
# Runs a command with DISPLAY on a private Xvfb, and ends the server and waits
# for it once the command is done.
#   with-x-server.sh [-s "SERVER ARGUMENTS"] COMMAND [ARGS...]
#   (server arguments by default: -screen 0 1024x768x24)
#
# The server picks a free display number itself (-displayfd). Guessing one
# from the lock files, as xvfb-run -a does, races with a server that is still
# going away: a run that follows another could take the dying server's number
# and lose its socket to that server's clean-up, and its clients then found
# no display. Waiting for the server here also means the next run starts only
# once this one's server, its socket and its lock file are gone.
set -euo pipefail

server_arguments="-screen 0 1024x768x24"
if [ "${1:-}" = "-s" ]; then
  server_arguments=$2
  shift 2
fi
if [ $# -eq 0 ]; then
  echo "usage: $0 [-s SERVER_ARGUMENTS] COMMAND [ARGS...]" >&2
  exit 2
fi

folder=$(mktemp -d /tmp/mervolt-x-server-XXXXXX)
server=
end_server() {
  if [ -n "$server" ]; then
    kill "$server" 2>/dev/null || true
    wait "$server" 2>/dev/null || true
  fi
  rm -rf "$folder"
}
trap end_server EXIT
trap 'exit 143' TERM
trap 'exit 130' INT

# Only clients that know this run's cookie may connect. The server takes the
# cookie whatever display its entry names; clients look theirs up by display
# number, so their entry is added once the number is known.
export XAUTHORITY=$folder/Xauthority
: >"$XAUTHORITY"
cookie=$(od -An -N16 -tx1 /dev/urandom | tr -d ' \n')
xauth -q -f "$XAUTHORITY" add :0 MIT-MAGIC-COOKIE-1 "$cookie"

mkfifo "$folder/display"
# shellcheck disable=SC2086  # the server arguments are separate words
Xvfb -displayfd 3 $server_arguments -nolisten tcp -auth "$XAUTHORITY" \
  3>"$folder/display" >"$folder/server.log" 2>&1 &
server=$!
# The server writes the number once it accepts connections; the pipe ends
# empty if it fails to start.
display=
read -r -t 60 display <"$folder/display" || true
if [ -z "$display" ]; then
  echo "with-x-server.sh: the X server did not start:" >&2
  cat "$folder/server.log" >&2
  exit 1
fi
xauth -q -f "$XAUTHORITY" add ":$display" MIT-MAGIC-COOKIE-1 "$cookie"
export DISPLAY=:$display

status=0
"$@" || status=$?
exit "$status"
