#!/usr/bin/env bash
# What the sun's shadows cost in a windowed frame, counted in instructions so the figure holds on a
# noisy shared machine: the city by day at 1280x720 with the bus driving in the chase view (the
# view of window_frame_cost.sh), run under callgrind with llvmpipe rasterising on the game's own
# thread (its JIT'd shaders are counted too). Callgrind dumps its counts each time a frame's render
# begins, so a dump holds one whole frame (step, render, swap); the last N before the scenario ends
# are the driving frames. Shadows go off through a copy of the assets whose settings say so. The
# two sides run side by side on the given cores (a taskset list); counts do not depend on it.
#   bench/shadow_cost.sh [path/to/buslane] [frames] [cores]   (about ten minutes with two cores)
# SCENE=offroad counts the first off-road level instead (the same opening, by day).
# KEEP=1 keeps the per-frame dumps (callgrind_annotate them to see where a frame goes).
set -euo pipefail
cd "$(dirname "$0")/.."
bin=${1:-build/release/buslane}
frames=${2:-30}
cores=${3:-0}
dir=$(mktemp -d)
[ -n "${KEEP:-}" ] && echo "kept: $dir" >&2 || trap 'rm -rf "$dir"' EXIT
# The opening of window_frame_cost.sh in coarse frames (physics steps at 0.02 s whatever the frame):
# under callgrind every frame is slow, and only the N frames of driving are counted.
scene=${SCENE:-city}
python3 - "$dir" "$frames" "$scene" <<'PY'
import json, sys
out, n, scene = sys.argv[1], int(sys.argv[2]), sys.argv[3]
opening = {
    "city": [{"set": {"citymod": 1, "ofroadrmod": 0, "freemod": 0, "city_lvl": 0, "cityunlck_lvl": 1, "Bus": 0, "day": 1}},
             {"load": "Bus_City_Day"}],
    "offroad": [{"set": {"citymod": 0, "ofroadrmod": 1, "freemod": 0, "ofrod_lvl": 0, "ofrodunlock": 1, "Bus": 0, "day": 1}},
                {"load": "Bus_Offroad"}],
}[scene]
json.dump(opening + [
    {"frame": 0.5}, {"advance": 6.5}, {"frame": 0.25},
    {"key": {"Up": True}}, {"advance": 3}, {"key": {"Up": False}}, {"advance": 1.5},
    {"tap": "Engine_start"}, {"advance": 1}, {"key": {"Up": True}}, {"advance": 2}, {"frame": 1 / 60},
    {"expect": {"view.camera": "Drv_Camera"}}, {"frames": n}, {"expect": {"view.camera": "Drv_Camera"}},
], open(f"{out}/frames.json", "w"))
PY
# Two asset folders that differ only in the window settings' shadow flag.
for side in on off; do
  mkdir "$dir/assets-$side"
  for f in assets/*; do [ "$(basename "$f")" = settings.json ] || ln -s "$PWD/$f" "$dir/assets-$side/"; done
  python3 - "$side" "$dir/assets-$side/settings.json" <<'PY'
import json, sys
s = json.load(open("assets/settings.json"))
s["window"]["shadows"] = sys.argv[1] == "on"
json.dump(s, open(sys.argv[2], "w"), indent=2)
PY
done
count() {  # instructions of each of the last N frames with these assets, one a line
  mkdir "$dir/$1"
  BUSLANE_ASSETS="$dir/assets-$1" LP_NUM_THREADS=0 SDL_AUDIODRIVER=dummy taskset -c "$cores" \
    tools/display/on_virtual_display.sh 1280x720 valgrind --tool=callgrind --dump-before='bl::render::Renderer::render*' \
    --callgrind-out-file="$dir/$1/cg" "$bin" --scenario "$dir/frames.json" --shots "$dir" \
    >"$dir/$1.out" 2>"$dir/$1.err" || { cat "$dir/$1.out" "$dir/$1.err" >&2; exit 1; }
  # Dumps are numbered in order; the last one is the final frame and the shutdown.
  for f in $(ls "$dir/$1" | sort -t. -k2 -n | tail -n $((frames + 1)) | head -n "$frames"); do
    grep -E '^summary:' "$dir/$1/$f" | awk '{print $2}'
  done >"$dir/$1.ir"
}
count on & on=$!
count off & off=$!
wait $on
wait $off
stats() { sort -n "$dir/$1.ir" | awk '{ v[NR] = $1; s += $1 } END { printf "%.0f %.0f %.0f", s / NR, v[1], v[NR] }'; }
read -r on_mean on_lo on_hi <<<"$(stats on)"
read -r off_mean off_lo off_hi <<<"$(stats off)"
awk -v scene="$scene" -v n="$frames" -v a="$on_mean" -v al="$on_lo" -v ah="$on_hi" -v b="$off_mean" -v bl="$off_lo" -v bh="$off_hi" 'BEGIN {
  printf "%s by day, 1280x720, chase view, %d frames, instructions a frame (mean, least-most):\n", scene, n
  printf "  shadows on  %.1f M (%.1f-%.1f)\n  shadows off %.1f M (%.1f-%.1f)\n", a / 1e6, al / 1e6, ah / 1e6, b / 1e6, bl / 1e6, bh / 1e6
  printf "  shadow share (on-off)/on %.1f%%, on/off %.3f\n", 100 * (a - b) / a, a / b }'
