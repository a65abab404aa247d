#!/usr/bin/env bash
# What a windowed scenario frame costs under Xvfb on Mesa's software rasteriser, in milliseconds:
# the city by day at 1280x720 with the bus driving in the chase view, timed with and without 300
# more frames (the best of three runs each) and divided. CI's machines have two cores, so by
# default the game and llvmpipe get two:
#   bench/window_frame_cost.sh [path/to/buslane] [cores] [first core]
set -euo pipefail
cd "$(dirname "$0")/.."
bin=${1:-build/release/buslane}
cores=${2:-2}
first=${3:-0}
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
python3 - "$dir" <<'PY'
import json, sys
opening = [
    {"set": {"citymod": 1, "ofroadrmod": 0, "freemod": 0, "city_lvl": 0, "cityunlck_lvl": 1, "Bus": 0, "day": 1}},
    {"load": "Bus_City_Day"}, {"frame": 0.05}, {"advance": 6.5}, {"frame": 1 / 60},
    {"key": {"Up": True}}, {"advance": 3}, {"key": {"Up": False}}, {"advance": 1.5},
    {"tap": "Engine_start"}, {"advance": 1}, {"key": {"Up": True}},
    {"expect": {"view.camera": "Drv_Camera"}},
]
json.dump(opening, open(f"{sys.argv[1]}/opening.json", "w"))
json.dump(opening + [{"frames": 300}, {"expect": {"view.camera": "Drv_Camera"}}], open(f"{sys.argv[1]}/frames.json", "w"))
PY
best() {  # the shortest of three runs, in ms
  local min=""
  for _ in 1 2 3; do
    local t0=$(date +%s%N)
    LP_NUM_THREADS=$cores SDL_AUDIODRIVER=dummy taskset -c "$first-$((first + cores - 1))" \
      tools/display/on_virtual_display.sh 1280x720 "$bin" --scenario "$1" --shots "$dir" >/dev/null
    local ms=$(( ($(date +%s%N) - t0) / 1000000 ))
    if [ -z "$min" ] || [ "$ms" -lt "$min" ]; then min=$ms; fi
  done
  echo "$min"
}
a=$(best "$dir/opening.json")
b=$(best "$dir/frames.json")
awk -v a="$a" -v b="$b" -v c="$cores" 'BEGIN { printf "city by day, 1280x720, chase view, %d cores: %.1f ms per frame (opening %d ms, +300 frames %d ms)\n", c, (b - a) / 300, a, b }'
