#!/usr/bin/env bash
# Installs what is missing, builds the release and the sanitizer configurations and runs every test
# of both: unit tests, scenarios and the windowed checks (under xvfb-run); then fuzzes for a minute
# per fuzz target.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh
jobs=$(nproc)
for preset in release asan; do
  echo "== $preset: configure and build"
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset" -j "$jobs"
  echo "== $preset: test"
  ctest --preset "$preset" -j "$jobs"
done

# ==== fuzz: the libFuzzer targets (clang), each 60 s from its committed seeds ==================
# Any crash, hang, leak or sanitizer report fails the run; the input is kept in build/fuzz/findings/.
tools/reliability/fuzz.sh 60
# ==== end of fuzz ==============================================================================

echo "== all tests passed"
