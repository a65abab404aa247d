#!/usr/bin/env bash
# Installs the Debian 12 packages buslane needs to build, test and play; only the missing ones.
set -euo pipefail
packages=(
  build-essential cmake ninja-build pkg-config git
  libsdl2-dev libsdl2-mixer-dev libepoxy-dev libgl1-mesa-dri libstb-dev libtinygltf-dev
  libbullet-dev librecast-dev libimgui-dev
  libsqlite3-dev nlohmann-json3-dev libspdlog-dev libcli11-dev libglm-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  clang libclang-rt-14-dev
  xvfb fonts-dejavu-core espeak-ng sox valgrind python3
)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi
cmd=(apt-get install -y --no-install-recommends "${missing[@]}")
if [ "$(id -u)" -ne 0 ]; then
  if command -v sudo >/dev/null 2>&1 && sudo -n true 2>/dev/null; then
    sudo apt-get update && sudo DEBIAN_FRONTEND=noninteractive "${cmd[@]}"
  else
    echo "buslane needs these packages. Run as root:" >&2
    echo "  apt-get update && ${cmd[*]}" >&2
    exit 1
  fi
else
  apt-get update && DEBIAN_FRONTEND=noninteractive "${cmd[@]}"
fi
