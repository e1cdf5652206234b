#!/usr/bin/env bash
# Installs the Debian packages the game, its tests and benchmarks need, if any is missing.
# The window game renders through EGL and OpenGL ES; without a display (CI) Mesa's software
# renderer in libgl1-mesa-dri draws it offscreen.
set -euo pipefail
pkgs=(build-essential cmake ninja-build clang libclang-rt-14-dev googletest libgtest-dev libgmock-dev
      libbenchmark-dev libfmt-dev nlohmann-json3-dev libsdl2-dev libstb-dev fonts-dejavu-core
      python3 xvfb xauth
      libgles-dev libegl1 libegl-mesa0 libgles2 libgl1-mesa-dri)
missing=()
for p in "${pkgs[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "installing: ${missing[*]}"
  if [ "$(id -u)" -ne 0 ]; then sudo=sudo; else sudo=; fi
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
