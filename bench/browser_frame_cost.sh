#!/usr/bin/env bash
# The city's frame time in the browser page (headless Chromium, SwiftShader) beside the desktop
# build's (Xvfb, llvmpipe), in the same run and on the same cores. Needs build/web (scripts/web.sh
# --test installs the browser driver) and build/release:
#   bench/browser_frame_cost.sh [cores] [first core]
set -euo pipefail
cd "$(dirname "$0")/.."
cores=${1:-2}
first=${2:-0}
list=$first-$((first + cores - 1))
driver=build/web-deps/npm/browser-test/node_modules
[ -d "$driver/puppeteer-core" ] || { echo "the browser driver is missing: run scripts/web.sh --test once" >&2; exit 1; }
bench/window_frame_cost.sh build/release/buslane "$cores" "$first"
port=$(python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
taskset -c "$list" python3 tools/web/serve.py build/web "$port" --bind 127.0.0.1 >/dev/null 2>&1 &
server=$!
trap 'kill "$server" 2>/dev/null' EXIT
for _ in $(seq 50); do
  python3 -c "import socket; socket.create_connection(('127.0.0.1', $port), 1)" 2>/dev/null && break
  sleep 0.1
done
NODE_PATH=$driver taskset -c "$list" node bench/browser_frame_cost.js "http://127.0.0.1:$port/index.html"
