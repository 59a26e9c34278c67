#!/usr/bin/env bash
# Installs what the build needs (as root, only what is missing), makes the
# ru_RU.UTF-8 locale for the locale tests and builds everything into build/.
# Safe to run again; fast when nothing changed.
#   SETUP_SKIP_BUILD=1   install only
#   SETUP_ASAN=1         build into build-asan/ with AddressSanitizer
#   SETUP_EXTRA_PACKAGES more Debian packages to install when missing
#   SETUP_TARGET=program build only what the program needs to run
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
cd "$top"

packages=(
  qt6-base-dev qt6-image-formats-plugins qt6-translations-l10n libgl-dev
  libsqlite3-dev libspatialite-dev libsqlite3-mod-spatialite
  libproj-dev libjpeg-dev libshp-dev libgdal-dev libpolyclipping-dev libgeos-dev
  libcurl4-openssl-dev libcpp-httplib-dev libpugixml-dev libpcre2-dev
  libqrencode-dev libdcmtk-dev libzip-dev
  cmake g++ pkgconf ninja-build ccache git
  libgtest-dev libgmock-dev libbenchmark-dev libboost-graph-dev xvfb xauth libxtst-dev libxfixes-dev locales
  openbox x11-utils
  fonts-dejavu-core fonts-liberation2 gdal-bin dcmtk zbar-tools python3-xlwt python3-openpyxl python3-shapely
)
read -r -a extra_packages <<<"${SETUP_EXTRA_PACKAGES:-}"
packages+=("${extra_packages[@]}")

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done
if [ ${#missing[@]} -gt 0 ]; then
  if [ "$(id -u)" -ne 0 ]; then
    echo "setup: these packages are missing and installing them needs root: ${missing[*]}" >&2
    exit 1
  fi
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -q
  apt-get install -y -q --no-install-recommends "${missing[@]}"
fi

if ! locale -a 2>/dev/null | grep -qi '^ru_RU\.utf-\?8$'; then
  if [ "$(id -u)" -eq 0 ]; then
    sed -i 's/^# *\(ru_RU.UTF-8 UTF-8\)/\1/' /etc/locale.gen
    grep -q '^ru_RU.UTF-8 UTF-8' /etc/locale.gen || echo 'ru_RU.UTF-8 UTF-8' >> /etc/locale.gen
    locale-gen >/dev/null
  else
    echo "setup: the ru_RU.UTF-8 locale is missing; locale tests will be skipped" >&2
  fi
fi

[ "${SETUP_SKIP_BUILD:-0}" = 1 ] && exit 0

build_dir=build
extra=()
if [ "${SETUP_ASAN:-0}" = 1 ]; then
  build_dir=build-asan
  extra+=(-DPV_ASAN=ON)
fi
launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
if [ ! -f "$build_dir/build.ninja" ]; then
  cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "${launcher[@]}" "${extra[@]}"
fi
targets=()
[ -n "${SETUP_TARGET:-}" ] && targets=(--target "$SETUP_TARGET")
cmake --build "$build_dir" -j"$(nproc)" "${targets[@]}"
