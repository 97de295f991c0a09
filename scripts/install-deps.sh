#!/usr/bin/env bash
# Installs every Debian package that building, running and testing TVX Player needs.
# Does nothing when all of them are present already.
set -euo pipefail

packages=(
  # toolchain
  cmake ninja-build g++ pkg-config clang python3
  # libraries
  qt6-base-dev qt6-base-dev-tools qt6-tools-dev qt6-svg-dev qt6-webengine-dev qt6-webchannel-dev
  qt6-image-formats-plugins libqcustomplot-dev libmpv-dev libplist-dev libjs-leaflet libgl-dev libqt6sql6-sqlite
  libexiv2-dev libavformat-dev libavcodec-dev libavutil-dev libswscale-dev libswresample-dev
  # tests and benchmarks
  libgtest-dev libgmock-dev libbenchmark-dev
  # running movies and pages without a desktop, and checking our files from outside
  ffmpeg mpv exiv2 xvfb xauth libgl1-mesa-dri fonts-dejavu-core gdal-bin chromium locales
)

missing=()
for p in "${packages[@]}"; do
  status=$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null || true)
  [[ "$status" == "install ok installed" ]] || missing+=("$p")
done

if ((${#missing[@]} == 0)); then
  exit 0
fi

echo "Installing: ${missing[*]}"
sudo=()
if [[ $(id -u) -ne 0 ]]; then sudo=(sudo); fi
export DEBIAN_FRONTEND=noninteractive
"${sudo[@]}" apt-get update -q
"${sudo[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
