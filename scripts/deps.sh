#!/usr/bin/env bash
# Installs the Debian packages the build needs, only those missing.
set -euo pipefail
packages=(cmake ninja-build g++ clang clang-format pkg-config nlohmann-json3-dev libglm-dev libcli11-dev libsimdjson-dev libedit-dev
          googletest libgtest-dev libbenchmark-dev libsqlite3-dev libsodium-dev librecast-dev
          libspng-dev libsdl2-dev libimgui-dev libfontconfig-dev libfreetype-dev libxxhash-dev fonts-dejavu-core fonts-hosny-amiri xvfb
          libfribidi-dev libclang-rt-14-dev)
missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
echo "installing: ${missing[*]}" >&2
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "${missing[@]}" >/dev/null
