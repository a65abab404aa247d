#!/usr/bin/env bash
# The browser page's smoke test: serves the web build on a free port of 127.0.0.1 (gzip-compressed,
# as --serve does) and drives it in headless Chromium (browser_smoke.js; its screenshots and the
# console go to DIR/browser-test/).
#   tests/web/run_browser_smoke.sh BUILD_DIR      (puppeteer-core on NODE_PATH)
set -uo pipefail
cd "$(dirname "$0")/../.."
dir=${1:?usage: run_browser_smoke.sh BUILD_DIR}
port=$(python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
python3 tools/web/serve.py "$dir" "$port" --bind 127.0.0.1 >"$dir/browser-test-server.log" 2>&1 &
server=$!
trap 'kill "$server" 2>/dev/null' EXIT
for _ in $(seq 50); do
  python3 -c "import socket; socket.create_connection(('127.0.0.1', $port), 1)" 2>/dev/null && break
  sleep 0.1
done
node tests/web/browser_smoke.js "http://127.0.0.1:$port/index.html" "$dir/browser-test"
