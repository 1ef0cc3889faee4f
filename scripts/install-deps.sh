#!/usr/bin/env bash
# The one list of system packages the project builds, runs and tests with (Debian).
# Idempotent: installs only what is missing, and refreshes the package lists only then.
set -euo pipefail

PACKAGES=(
  # toolchain
  build-essential cmake ninja-build ccache pkg-config clang-format
  # a faster linker than ld.bfd (the build uses it when it finds it)
  lld
  # Qt 6: widgets, printing, charts, concurrency, the PDF writer
  qt6-base-dev qt6-base-dev-tools qt6-charts-dev libqt6opengl6-dev libgl-dev
  # Qt 6 Multimedia: the product form's camera (QCamera, QImageCapture)
  qt6-multimedia-dev
  # data and formats
  libsqlite3-dev nlohmann-json3-dev libzip-dev libzint-dev
  # HTTP client and server (with TLS)
  libcpp-httplib-dev libssl-dev
  # the branch server: bounds each connection's memory and time, and the connections per peer
  libmicrohttpd-dev
  # secure store for secrets (desktop Secret Service)
  libsecret-1-dev
  # USB HID for the clock-ring pad (loaded at run time)
  libhidapi-dev
  # rasterising PDF pages
  libpoppler-qt6-dev poppler-utils
  # fonts: Latin and Arabic
  fonts-noto-core fonts-noto-ui-core
  # Arabic receipts and printed pages (Amiri)
  fonts-hosny-amiri
  # emoji of the notification sources and filter chips
  fonts-noto-color-emoji
  # the Material icons the menus, tiles and bars name, drawn from a font
  fonts-material-design-icons-iconfont
  # tests and benchmarks
  googletest libgtest-dev libgmock-dev libbenchmark-dev
  # tests: zbarimg decodes the QR codes of printed receipts back to their text
  zbar-tools
  # tests: zlib deflates the pieces of hostile archives (a gigabyte in a megabyte) in a moment
  zlib1g-dev
  # tests: the check of the documents' links and file names (scripts/check-docs.py)
  python3
  # headless screens and screenshots
  xvfb xauth
  # the Debian package (scripts/package.sh) and the install test: dpkg-shlibdeps
  # finds the package's library dependencies among the files file(1) names
  # programs, appstreamcli validates the metainfo file, lintian checks the
  # package
  dpkg-dev file appstream lintian
)

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
echo "Installing missing packages: ${missing[*]}" >&2
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
