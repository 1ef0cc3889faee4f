#!/usr/bin/env bash
# Builds the application and starts it. Data lives in vaxel_pos_data under the
# documents folder, or under $VAXEL_POS_HOME when that is set.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
BUILD_DIR=${BUILD_DIR:-build}
cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$BUILD_DIR" -j "$(nproc)" --target vaxel-pos
exec "$BUILD_DIR/bin/vaxel-pos" "$@"
