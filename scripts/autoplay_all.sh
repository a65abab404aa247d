#!/usr/bin/env bash
# Plays every level of both modes from a fresh store with the autopilot, through the level-complete
# screen's "Next" as a player would; prints one JSON line per level and how fast it ran.
set -euo pipefail
cd "$(dirname "$0")/.."
bin=${BUSLANE_BIN:-build/release/buslane}
start=$(date +%s.%N)
"$bin" --headless --autoplay all | tee /tmp/buslane-autoplay-all.jsonl
end=$(date +%s.%N)
python3 - "$start" "$end" <<'PY'
import json, sys
rows = [json.loads(l) for l in open("/tmp/buslane-autoplay-all.jsonl") if l.startswith("{")]
wall = float(sys.argv[2]) - float(sys.argv[1])
game = sum(r["seconds"] for r in rows)
won = sum(r["result"] == "won" for r in rows)
print(f"{won}/{len(rows)} won; {game:.0f} game seconds in {wall:.1f} wall seconds: {game / wall:.1f}x real time")
PY
