#!/usr/bin/env bash
# Builds the project and runs every test (CTest), showing the output of failures.
#
#   scripts/test.sh [ctest arguments...]
#   scripts/test.sh --sanitize [ctest arguments...]
#
# --sanitize builds in a folder of its own (build-sanitize/) with
# AddressSanitizer and UndefinedBehaviorSanitizer, runs every test there and
# then one short pass of each benchmark; the first report of either sanitizer
# fails the run. It is not part of CI (.ci/run): the build and the run take
# several times as long as the plain ones.
set -euo pipefail
cd "$(dirname "$0")/.."
SANITIZE=0
if [ "${1:-}" = "--sanitize" ]; then
  SANITIZE=1
  shift
fi
scripts/install-deps.sh
JOBS=${JOBS:-$(nproc)}
export QT_QPA_PLATFORM=offscreen

if [ "$SANITIZE" = 0 ]; then
  # A build folder of its own: the program (scripts/run.sh) is built optimised
  # with debug information, the tests are not.
  BUILD_DIR=${BUILD_DIR:-build-tests}
  # Without optimisation and without debug information: the tests run for about
  # a minute, while optimising every file costs more than that many times over.
  # The benchmarks (scripts/bench.sh) and the program keep their optimisation.
  cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O0 -DNDEBUG" \
    -DVAXEL_WERROR=ON >/dev/null
  cmake --build "$BUILD_DIR" -j "$JOBS"
  exec ctest --test-dir "$BUILD_DIR" --output-on-failure -j "$JOBS" "$@"
fi

BUILD_DIR=${BUILD_DIR:-build-sanitize}
# -O1 keeps the instrumented libraries fast enough for the benchmarks; line
# tables (-g1) give the reports their file and line; the frame pointer gives
# them whole stacks. A UBSan finding stops the program like an ASan one does.
# Warnings stay warnings here: the instrumentation makes gcc see paths (and
# warn about them) that the plain build, which keeps -Werror, does not.
SANITIZE_FLAGS="-fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer"
cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O1 -g1 -DNDEBUG" \
  "-DCMAKE_C_FLAGS_RELWITHDEBINFO=-O1 -g1 -DNDEBUG" "-DCMAKE_CXX_FLAGS=$SANITIZE_FLAGS" "-DCMAKE_C_FLAGS=$SANITIZE_FLAGS" \
  "-DCMAKE_EXE_LINKER_FLAGS=-fsanitize=address,undefined" "-DCMAKE_SHARED_LINKER_FLAGS=-fsanitize=address,undefined" \
  -DVAXEL_WERROR=OFF -DVAXEL_TEST_TIMEOUT=1500 >/dev/null
cmake --build "$BUILD_DIR" -j "$JOBS"

# Leaks are checked, less what Qt, fontconfig and the GPU-less platform keep
# for the life of the process (see the file). The test fake of the hidapi
# library is built instrumented and loaded into an instrumented process, so
# it needs nothing of its own.
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=0:halt_on_error=1:strict_string_checks=1:detect_stack_use_after_return=0:check_initialization_order=1"
export LSAN_OPTIONS="suppressions=$PWD/scripts/sanitize-leaks.supp:print_suppressions=0"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"
status=0
ctest --test-dir "$BUILD_DIR" --output-on-failure -j "$JOBS" "$@" || status=1

# One pass of each benchmark, whatever the tests did: a single iteration of
# each case (min time 0) is enough for the sanitizers to see its paths; the
# largest size (scripts/bench.sh --million) would take far longer than that.
unset VAXEL_BENCH_MILLION
for b in "$BUILD_DIR"/bench/*; do
  [ -f "$b" ] && [ -x "$b" ] || continue
  echo "== $(basename "$b")"
  if ! "$b" --benchmark_min_time=0; then
    echo "** $(basename "$b") failed"
    status=1
  fi
done
exit "$status"
