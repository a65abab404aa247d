#!/usr/bin/env bash
# The progress store's kill test at full length: builds the release configuration's store_killer
# (tests/tools/store_killer.cpp) and kills its writer KILLS times (default 10000) with SIGKILL.
# Prints "kills N, lost writes L, corrupt files C"; exits non-zero unless L and C are 0.
# CTest runs the same test with 300 kills (tests/reliability/store_kill_test.cpp).
#
#   tools/reliability/kill_store.sh [KILLS] [store_killer options: --seed S --dir DIR]
set -euo pipefail
cd "$(dirname "$0")/../.."
kills=${1:-10000}
shift || true
cmake --preset release >/dev/null
cmake --build --preset release --target store_killer -j "$(nproc)"
exec build/release/tests/store_killer --kills "$kills" "$@"
