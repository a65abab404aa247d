#!/usr/bin/env bash
# Builds the fuzz targets (the "fuzz" preset: clang, libFuzzer, AddressSanitizer and
# UndefinedBehaviorSanitizer) and runs each from its seeds for SECONDS (default 60). Fails when a
# target crashes, hangs, leaks or trips a sanitizer; the input that did it is kept in
# BUILD/findings/<target>/ (once the bug is fixed, move it to fuzz/regressions/<target>/).
#
#   tools/reliability/fuzz.sh [--preset NAME] [--build-dir DIR] [--jobs N] [SECONDS [TARGET...]]
#
# --preset asan --build-dir build/asan fuzzes the targets of the sanitizer build (same compiler
# and sanitizers), which scripts/test.sh has just built: the game is not compiled a third time.
#
# Seeds: the fixture scenes for the scene loader, the scenario tests for the scenario parser, the
# game's settings file (and fuzz/corpus/settings) for the settings, fuzz/corpus/store_open for the
# store; plus fuzz/regressions/<target>/ for every target. What a run learns stays in
# BUILD/corpus/<target>/ and is reused by the next run in the same build folder.
set -euo pipefail
cd "$(dirname "$0")/../.."
root=$(pwd)

preset=fuzz
build=build/fuzz
jobs=$(nproc)
while [[ $# -gt 0 && $1 == --* ]]; do
  case $1 in
    --preset) preset=$2; shift 2 ;;
    --build-dir) build=$2; shift 2 ;;
    --jobs) jobs=$2; shift 2 ;;
    *) echo "unknown option $1" >&2; exit 2 ;;
  esac
done
seconds=${1:-60}
shift || true
targets=("$@")
[[ ${#targets[@]} -gt 0 ]] || targets=(scene_loader scenario_parser settings store_open)

echo "== fuzz: configure and build ($build)"
cmake --preset "$preset" -B "$build" >/dev/null
cmake --build "$build" --target fuzz_targets -j "$(nproc)"

# The seeds of one target, gathered into one folder (only the files it is meant to read).
stage_seeds() {
  local target=$1 dir=$2
  rm -rf "$dir" && mkdir -p "$dir"
  case $target in
    scene_loader) cp tests/fixtures/scenes/*.json "$dir"/ ;;
    scenario_parser)
      find tests/scenarios -name '*.json' | while read -r f; do cp "$f" "$dir/${f//\//_}"; done ;;
    settings) cp assets/settings.json "$dir"/ && cp fuzz/corpus/settings/* "$dir"/ ;;
    store_open) cp fuzz/corpus/store_open/* "$dir"/ ;;
  esac
  if [[ -d fuzz/regressions/$target ]]; then cp fuzz/regressions/"$target"/* "$dir"/ 2>/dev/null || true; fi
}

# The largest input worth trying: a little above the largest seed of each kind.
max_len() {
  case $1 in
    scene_loader | settings) echo 65536 ;;
    store_open) echo 131072 ;;
    *) echo 16384 ;;
  esac
}

run_target() {
  local target=$1
  local seeds="$build/seeds/$target" corpus="$build/corpus/$target" findings="$build/findings/$target"
  stage_seeds "$target" "$seeds"
  mkdir -p "$corpus" "$findings"
  # -timeout: one input running this long is a hang. -rss_limit_mb: a leak or a runaway is a failure.
  "$build/fuzz/fuzz_$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
    -max_len="$(max_len "$target")" -print_final_stats=1 -artifact_prefix="$findings/" \
    "$corpus" "$seeds"
}

logs="$build/logs"
mkdir -p "$logs"
echo "== fuzz: ${targets[*]} for ${seconds} s each, $jobs at a time (logs in $logs)"
running=()
status=0
finish_one() {
  local pid=$1 target=$2
  if wait "$pid"; then
    echo "   $target: clean ($(grep -ho 'stat::number_of_executed_units: [0-9]*' "$logs/$target.log" | grep -o '[0-9]*$') inputs)"
  else
    echo "   $target: FAILED; the end of its log:" >&2
    tail -n 40 "$logs/$target.log" >&2
    echo "   the input is in $build/findings/$target/" >&2
    status=1
  fi
}
pids=() names=()
for target in "${targets[@]}"; do
  [[ -x "$build/fuzz/fuzz_$target" ]] || { echo "no fuzz target '$target'" >&2; exit 2; }
  run_target "$target" >"$logs/$target.log" 2>&1 &
  pids+=($!) names+=("$target")
  if [[ ${#pids[@]} -ge $jobs ]]; then
    finish_one "${pids[0]}" "${names[0]}"
    pids=("${pids[@]:1}") names=("${names[@]:1}")
  fi
done
for i in "${!pids[@]}"; do finish_one "${pids[$i]}" "${names[$i]}"; done
[[ $status -eq 0 ]] && echo "== fuzz: every target ran clean"
exit $status
