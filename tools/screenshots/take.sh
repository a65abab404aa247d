#!/usr/bin/env bash
# Takes the README's screenshots in the window under Xvfb (Mesa's software rasteriser) with a fresh
# data folder, and writes them to docs/screenshots/:
#   tools/screenshots/take.sh [path/to/buslane]
set -euo pipefail
cd "$(dirname "$0")/../.."
bin=${1:-build/release/buslane}
data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT
SDL_AUDIODRIVER=dummy tools/display/on_virtual_display.sh 1280x720 \
  "$bin" --data-dir "$data" --scenario tools/screenshots/readme.json --shots docs/screenshots
