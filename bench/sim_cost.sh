#!/usr/bin/env bash
# Simulation cost per frame (everything but drawing) and scene load cost, in instructions, with
# callgrind: runs each scenario with and without its 600 measured frames and divides the difference.
#   bench/sim_cost.sh [path/to/buslane]
set -euo pipefail
cd "$(dirname "$0")/.."
bin=${1:-build/release/buslane}
count() {  # instructions of one headless scenario run
  valgrind --tool=callgrind --callgrind-out-file=/tmp/buslane-cg.out "$bin" --headless --scenario "$1" >/dev/null 2>/tmp/buslane-cg.log
  grep -E "Collected" /tmp/buslane-cg.log | awk '{print $NF}' | tr -d ','
}
for scene in city offroad; do
  base=$(count bench/scenarios/load_$scene.json)
  printf '{"note": "load only"}' > /dev/null
  python3 - "$scene" "$base" <<'PY' > /tmp/buslane-opening.json
import json, sys
steps = json.load(open(f"bench/scenarios/frames_{sys.argv[1]}.json"))
print(json.dumps([s for s in steps if "frames" not in s]))
PY
  opening=$(count /tmp/buslane-opening.json)
  full=$(count bench/scenarios/frames_$scene.json)
  echo "$scene: load $base instructions; $(( (full - opening) / 600 )) instructions per frame over 600 frames"
done
