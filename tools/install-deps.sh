#!/usr/bin/env bash
# Installs every Debian package the game needs to build, run and test.
# Idempotent and non-interactive; uses sudo when not run as root.
set -euo pipefail

PACKAGES=(
  build-essential cmake ninja-build pkg-config git
  libyaml-cpp-dev
  libsdl2-dev libepoxy-dev libgl1-mesa-dri mesa-utils
  libbullet-dev librecast-dev
  libopenal-dev
  libfreetype-dev libharfbuzz-dev fonts-noto-core fonts-noto-cjk
  libpng-dev zlib1g-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  xvfb xauth glslang-tools libx11-dev xdotool
  dpkg-dev file desktop-file-utils groff-base librsvg2-bin
)

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
echo "Installing: ${missing[*]}"
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
