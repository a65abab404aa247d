#!/usr/bin/env bash
# The web build's headless game under node: every scenario with the exit code it must give (as the
# native scenario tests: *.fail1.json exits 1, *.fail2.json exits 2, the rest 0; fixture scenarios
# on the fixture scenes, and those that also hold on the game's own scenes there too), then the
# autopilot's win of city 0 and off-road 0.
#   tests/web/run_node_scenarios.sh build/web/buslane.js [jobs]
set -uo pipefail
cd "$(dirname "$0")/../.."
js=${1:?usage: run_node_scenarios.sh BUSLANE_JS [JOBS]}
jobs=${2:-2}
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
# Liftoff only: every scenario is a fresh process, and optimising the whole module again in the
# background costs each one more than the faster code gives back (a short scenario 0.90 -> 0.66 s,
# city 0 by the autopilot 4.6 -> 3.1 s).
node_game() { node --liftoff --no-wasm-tier-up --no-experimental-fetch --stack-size=4096 "$js" "$@"; }
export -f node_game
export js

# The fixture scenarios that also run on the game's own scenes (tests/CMakeLists.txt keeps the same list).
on_real_menus=" startup_first_run startup_later_run splash_timings main_menu_panels settings_panel garage_proceed level_selection_guards complete_no_result "
cases=()
while IFS= read -r f; do
  expected=0
  [[ $f =~ \.fail([12])\.json$ ]] && expected=${BASH_REMATCH[1]}
  stem=$(basename "$f"); stem=${stem%%.*}
  if [[ $f == */scenarios/fixture/* ]]; then
    cases+=("$expected|$f|--scenes tests/fixtures/scenes")
    if [[ $f == */scenarios/fixture/driving/* ]] || [[ $f == */scenarios/fixture/menus/* && $on_real_menus == *" $stem "* ]]; then
      cases+=("$expected|$f|")
    fi
  else
    cases+=("$expected|$f|")
  fi
done < <(find tests/scenarios -name '*.json' | sort)

run_case() {
  local expected=${1%%|*} rest=${1#*|}
  local file=${rest%%|*} args=${rest#*|}
  local log=$2/$(echo "$file$args" | tr '/ ' '__').log
  # shellcheck disable=SC2086
  node_game --headless --scenario "$file" $args >"$log" 2>&1
  local rc=$?
  if [ "$rc" = "$expected" ]; then echo "ok   $file $args"; else echo "FAIL $file $args: exit $rc, expected $expected "; tail -n 15 "$log"; fi
}
export -f run_case
printf '%s\n' "${cases[@]}" | xargs -P "$jobs" -I{} bash -c 'run_case "$1" "$2"' _ {} "$out" | tee "$out/results"

for level in city:0 offroad:0; do
  store=$out/autoplay-${level/:/_}.db
  if node_game --headless --autoplay "$level" --store "$store" 2>&1 | tee "$out/autoplay.log" | grep -q '"result":"won"'; then
    echo "ok   autoplay $level"
  else
    echo "FAIL autoplay $level"; tail -n 15 "$out/autoplay.log"
  fi
done | tee -a "$out/results"

passed=$(grep -c '^ok ' "$out/results")
failed=$(grep -c '^FAIL ' "$out/results")
echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
