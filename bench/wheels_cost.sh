#!/usr/bin/env bash
# The wheels' cost in instructions with callgrind: each side's updateAction (inclusive: the rays,
# springs and tyres) over the 500 counted steps of bench/wheels_bench.cpp, and ours as a share of
# Bullet's btRaycastVehicle, on the flat box slab and on the city road mesh.
#   bench/wheels_cost.sh [path/to/wheels_bench]
set -euo pipefail
cd "$(dirname "$0")/.."
bin=${1:-build/release/bench/wheels_bench}
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
for ground in 0 1; do
  name=$([ $ground = 1 ] && echo mesh || echo box)
  valgrind --tool=callgrind --collect-atstart=no --callgrind-out-file="$out/$name.cg" "$bin" \
    --benchmark_filter="BM_WheelsCounted/mesh:$ground/" >/dev/null 2>"$out/$name.log" || { cat "$out/$name.log"; exit 1; }
  callgrind_annotate --inclusive=yes --threshold=100 "$out/$name.cg" > "$out/$name.txt"
  ir() { grep -E "$1" "$out/$name.txt" | head -1 | awk '{gsub(",", "", $1); print $1}'; }
  own=$(ir 'RaycastChassis::Action::updateAction')
  bullet=$(ir 'btRaycastVehicle::updateAction')
  awk -v g="$name" -v o="$own" -v b="$bullet" 'BEGIN {
    printf "%s: own wheels %d Ir a step, btRaycastVehicle %d Ir a step: %.2fx\n", g, o / 500, b / 500, o / b }'
done
