#!/usr/bin/env bash
# Installs the Debian packages the build needs, only those that are missing.
set -euo pipefail
packages=(build-essential cmake ninja-build pkg-config libsdl2-dev libepoxy-dev libbullet-dev libglm-dev
          nlohmann-json3-dev libstb-dev fonts-dejavu-core libgtest-dev libgmock-dev libbenchmark-dev
          libegl-dev libgles-dev libgl1-mesa-dri libegl-mesa0 clang-format python3 clang libclang-rt-dev glslang-tools
          libc++-14-dev libc++abi-14-dev googletest)
missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
echo "Installing: ${missing[*]}"
sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
