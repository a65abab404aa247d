#!/usr/bin/env bash
# Installs what is missing, builds the release and the sanitizer configurations and runs every test
# of both: unit tests, scenarios and the windowed checks (under xvfb-run).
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
echo "== all tests passed"
