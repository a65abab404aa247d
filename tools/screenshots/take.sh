#!/usr/bin/env bash
# Takes screenshots in the window under Xvfb (Mesa's software rasteriser) with a fresh data folder:
#   tools/screenshots/take.sh [path/to/buslane]
#       the README's screenshots, into docs/screenshots/
#   tools/screenshots/take.sh --gallery [DIR] [path/to/buslane]
#       the whole look of the game screen by screen (make_gallery.py), into DIR
#       (docs/screenshots/gallery/ by default; docs/screenshots/before/ keeps the boxes-only look)
set -euo pipefail
cd "$(dirname "$0")/../.."
scenario=tools/screenshots/readme.json
out=docs/screenshots
if [ "${1:-}" = "--gallery" ]; then
  shift
  python3 tools/screenshots/make_gallery.py
  scenario=tools/screenshots/gallery.json
  out=${1:-docs/screenshots/gallery}
  [ $# -gt 0 ] && shift
fi
bin=${1:-build/release/buslane}
mkdir -p "$out"
data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT
SDL_AUDIODRIVER=dummy tools/display/on_virtual_display.sh 1280x720 \
  "$bin" --data-dir "$data" --scenario "$scenario" --shots "$out"
