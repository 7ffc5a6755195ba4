#!/usr/bin/env bash
# Installs what the arm64 cross build and its run under emulation need, only what is missing: the native
# packages (the content tools are built for the host), the aarch64 cross compiler, qemu's user-mode emulator,
# and the arm64 copies of the libraries the game links against (Debian multiarch).
set -euo pipefail
"$(dirname "$0")/install-deps.sh"
native=(g++-aarch64-linux-gnu qemu-user-static)
arm64=(libsdl2-dev libepoxy-dev libbullet-dev libstb-dev libgtest-dev libgmock-dev libegl-dev libgles-dev
       libgl1-mesa-dri libegl-mesa0)
sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
# A new architecture needs fresh package lists before anything of it can be found.
new_arch=0
if ! dpkg --print-foreign-architectures | grep -qx arm64; then
    $sudo dpkg --add-architecture arm64
    new_arch=1
fi
missing=()
for p in "${native[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
for p in "${arm64[@]}"; do
    dpkg-query -W -f='${Status}' "$p:arm64" 2>/dev/null | grep -q "install ok installed" || missing+=("$p:arm64")
done
[ ${#missing[@]} -eq 0 ] && [ "$new_arch" -eq 0 ] && exit 0
$sudo apt-get update -qq
[ ${#missing[@]} -eq 0 ] && exit 0
echo "Installing: ${missing[*]}"
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
