#!/usr/bin/env bash
# Builds the program optimised (Release, without the tests and benchmarks) in
# build-package/ and makes the Debian package of it there:
# build-package/vaxel-pos_<version>_<arch>.deb, which a shop's machine
# installs with `sudo apt install ./vaxel-pos_<version>_<arch>.deb`. The
# package's dependencies are the libraries the program links (dpkg-shlibdeps)
# and the fonts it asks for; lintian checks the package when it is installed.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
BUILD_DIR=${BUILD_DIR:-build-package}
JOBS=${JOBS:-$(nproc)}

# Debian's hardening flags (format checks, fortified calls, a stack protector,
# read-only relocations bound at start), without the debug information: the
# package ships the program stripped. The release date is the last commit's.
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
CXXFLAGS="$(dpkg-buildflags --get CXXFLAGS | sed 's/\(^\| \)-g\( \|$\)/ /') $(dpkg-buildflags --get CPPFLAGS)"
CFLAGS="$(dpkg-buildflags --get CFLAGS | sed 's/\(^\| \)-g\( \|$\)/ /') $(dpkg-buildflags --get CPPFLAGS)"
LDFLAGS="$(dpkg-buildflags --get LDFLAGS)"
export CXXFLAGS CFLAGS LDFLAGS
SOURCE_DATE_EPOCH=$(git log -1 --format=%ct 2>/dev/null || date +%s)
export SOURCE_DATE_EPOCH

cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=Release -DVAXEL_BUILD_TESTS=OFF -DVAXEL_BUILD_BENCH=OFF \
  >/dev/null
cmake --build "$BUILD_DIR" -j "$JOBS"
(cd "$BUILD_DIR" && cpack -G DEB >/dev/null)
version=$(sed -n 's/^set(CPACK_PACKAGE_VERSION "\(.*\)")$/\1/p' "$BUILD_DIR/CPackConfig.cmake")
package="$BUILD_DIR/vaxel-pos_${version}_$(dpkg --print-architecture).deb"
[ -f "$package" ] || { echo "CPack made no $package" >&2; exit 1; }
if command -v lintian >/dev/null; then
  lintian --fail-on error "$package"
fi
echo "$package"
