#!/usr/bin/env bash
# Installs what is missing, builds the release and the sanitizer configurations and runs every test
# of both: unit tests, scenarios and the windowed checks (on Xvfb); then fuzzes for a minute
# per fuzz target; then builds the browser game and runs its tests (every scenario under node, the
# page in headless Chromium). Builds and tests use every core the script may run on (nproc
# follows taskset).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh
jobs=$(nproc)
for preset in release asan; do
  echo "== $preset: configure and build"
  # A build from scratch compiles each library's files in batches of 16: a quarter less compiler
  # time than one file at a time (the tests stay one file at a time).
  cmake --preset "$preset" -DCMAKE_UNITY_BUILD=ON -DCMAKE_UNITY_BUILD_BATCH_SIZE=16 >/dev/null
  cmake --build --preset "$preset" -j "$jobs"
  echo "== $preset: test"
  ctest --preset "$preset" -j "$jobs"
done

# ==== fuzz: the libFuzzer targets (clang), each 60 s from its committed seeds ==================
# The sanitizer build above is clang's with the fuzzer's coverage, so its targets are the fuzz
# build's. Any crash, hang, leak or sanitizer report fails the run; the input is kept in
# build/asan/findings/.
tools/reliability/fuzz.sh --preset asan --build-dir build/asan 60
# ==== end of fuzz ==============================================================================

# ==== web: the WebAssembly build (its libraries once, into build/web-deps/) and its tests =======
echo "== web: build and test"
BUSLANE_WEB_JOBS=$jobs scripts/web.sh --test
# ==== end of web ===============================================================================

echo "== all tests passed"
