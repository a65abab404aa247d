#!/bin/bash
# Runs a command on a virtual X display of its own:
#   tools/display/on_virtual_display.sh WIDTHxHEIGHT COMMAND [ARGS...]
# The X server picks a free display number itself (-displayfd), so commands started side by side
# cannot race for one number, and the display takes local connections only, so there is no cookie
# file that a crowded temporary folder could lose mid-run. Exits with the command's code, or 125
# when the display did not start.
set -u
if [ $# -lt 2 ]; then
  echo "usage: $0 WIDTHxHEIGHT COMMAND [ARGS...]" >&2
  exit 125
fi
size=$1
shift
dir=$(mktemp -d "${TMPDIR:-/tmp}/buslane-display.XXXXXX") || exit 125
server=
stop_server() {
  if [ -n "$server" ]; then
    kill "$server" 2>/dev/null
    wait "$server" 2>/dev/null
  fi
  rm -rf "$dir"
}
trap stop_server EXIT

Xvfb -displayfd 3 -nolisten tcp -screen 0 "${size}x24" 3>"$dir/display" 2>"$dir/server.log" &
server=$!
# The server writes its display number once it takes connections.
for _ in $(seq 1 400); do
  [ -s "$dir/display" ] && break
  if ! kill -0 "$server" 2>/dev/null; then
    echo "the virtual display did not start:" >&2
    cat "$dir/server.log" >&2
    server=
    exit 125
  fi
  sleep 0.05
done
if [ ! -s "$dir/display" ]; then
  echo "the virtual display did not start within 20 s" >&2
  exit 125
fi
env -u XAUTHORITY DISPLAY=":$(head -n 1 "$dir/display")" "$@"
