#!/usr/bin/env bash
# The look's budgets, measured in the window under Xvfb on Mesa's software rasteriser, for this
# tree or another checkout of the game (an older build beside it, same run, same machine):
#   bench/art_budgets.sh [ROOT] [BIN]      (ROOT: a checkout, default this one; BIN: its buslane)
# Prints the city view's draw calls and triangles (level 1 by day, the bus under way, the
# chase view), the driving scene's load (a run that stops at the city's first frame less one that
# stops at the splash's), the windowed city's peak memory, the size of assets/ and the frame time
# (bench/window_frame_cost.sh of that checkout).
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
root=$(cd "${1:-$here}" && pwd)
bin=${2:-$root/build/release/buslane}
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
cd "$root"
# A build reads the assets of the tree it was built in unless told: this checkout's.
export BUSLANE_ASSETS=$root/assets
python3 - "$dir" "$here" <<'PY'
import json, sys
sys.path.insert(0, f"{sys.argv[2]}/tools/screenshots")
import make_gallery as m
steps = []
m.drive_off(steps, True, 1, "day", 5)
for path in ("view.drawCalls", "view.triangles"):
    # An expectation no frame meets makes the runner print what the frame has.
    json.dump(steps + [{"expect": {path: {"lt": 0}}}], open(f"{sys.argv[1]}/{path}.json", "w"))
json.dump(steps, open(f"{sys.argv[1]}/drive.json", "w"))
PY
run() { SDL_AUDIODRIVER=dummy "$here/tools/display/on_virtual_display.sh" 1280x720 "$@"; }
for path in view.drawCalls view.triangles; do
  got=$( (run "$bin" --data-dir "$(mktemp -d -p "$dir")" --scenario "$dir/$path.json" --shots "$dir" 2>&1 || true) |
        sed -n "s/.*$path: expected .*, got \([0-9]*\).*/\1/p")
  echo "$path (city level 1 by day, chase view, 1280x720): ${got:-?}"
done
seconds() { /usr/bin/time -f %e -o "$dir/t" "$@" >/dev/null 2>&1 || true; cat "$dir/t" | tail -n1; }
best() {  # the shortest of three runs, in seconds
  local min=""
  for _ in 1 2 3; do
    local s; s=$(seconds "$@")
    if [ -z "$min" ] || awk -v a="$s" -v b="$min" 'BEGIN { exit !(a < b) }'; then min=$s; fi
  done
  echo "$min"
}
show=(env SDL_AUDIODRIVER=dummy "$here/tools/display/on_virtual_display.sh" 1280x720)
splash=$(best "${show[@]}" "$bin" --data-dir "$(mktemp -d -p "$dir")" --screenshot "$dir/s.png" --after 0.05 --scene Splash)
city=$(best "${show[@]}" "$bin" --data-dir "$(mktemp -d -p "$dir")" --screenshot "$dir/c.png" --after 0.05 --scene Bus_City_Day)
awk -v a="$city" -v b="$splash" 'BEGIN { printf "driving scene load: %.2f s (to its first frame %.2f s, the splash %.2f s)\n", a - b, a, b }'
/usr/bin/time -f %M -o "$dir/m" "${show[@]}" "$bin" --data-dir "$(mktemp -d -p "$dir")" --scenario "$dir/drive.json" --shots "$dir" >/dev/null 2>&1 || true
awk '{ printf "peak memory of the windowed city: %.0f MB\n", $1 / 1024 }' "$dir/m"
echo "assets/: $(du -sm assets | cut -f1) MB"
bench/window_frame_cost.sh "$bin"
