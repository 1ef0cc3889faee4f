#!/usr/bin/env bash
# Builds and runs the benchmarks (release build in build-bench/). Extra
# arguments go to every benchmark program, e.g. --benchmark_filter=ReadAll.
#
#   scripts/bench.sh [--million] [benchmark arguments...]
#
# --million adds a busy shop's second year (1,000,000 orders and what they
# make) to the sizes the benchmarks that grow with business compare
# (VAXEL_BENCH_MILLION=1); without it they compare 1,000 and 100,000.
set -euo pipefail
cd "$(dirname "$0")/.."
if [ "${1:-}" = "--million" ]; then
  export VAXEL_BENCH_MILLION=1
  shift
fi
scripts/install-deps.sh
BUILD_DIR=${BUILD_DIR:-build-bench}
cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=Release -DVAXEL_BUILD_TESTS=OFF >/dev/null
cmake --build "$BUILD_DIR" -j "$(nproc)"
for b in "$BUILD_DIR"/bench/*; do
  [ -f "$b" ] && [ -x "$b" ] || continue
  echo "== $(basename "$b")"
  "$b" "$@"
done
