#!/usr/bin/env bash
# Builds the project and runs every test (CTest), showing the output of failures.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
# A build folder of its own: the program (scripts/run.sh) is built optimised
# with debug information, the tests are not.
BUILD_DIR=${BUILD_DIR:-build-tests}
JOBS=${JOBS:-$(nproc)}
# Without optimisation and without debug information: the tests run for about
# a minute, while optimising every file costs more than that many times over.
# The benchmarks (scripts/bench.sh) and the program keep their optimisation.
cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O0 -DNDEBUG" \
  -DVAXEL_WERROR=ON >/dev/null
cmake --build "$BUILD_DIR" -j "$JOBS"
export QT_QPA_PLATFORM=offscreen
ctest --test-dir "$BUILD_DIR" --output-on-failure -j "$JOBS" "$@"
