#!/usr/bin/env bash
# Installs the Debian packages the game, its tests and benchmarks need, if any is missing.
# The window game renders through EGL and OpenGL ES; without a display (CI) Mesa's software
# renderer in libgl1-mesa-dri draws it offscreen.
set -euo pipefail
pkgs=(build-essential cmake ninja-build clang libclang-rt-14-dev googletest libgtest-dev libgmock-dev
      libbenchmark-dev libfmt-dev nlohmann-json3-dev libsdl2-dev libstb-dev fonts-dejavu-core
      python3 xvfb xauth locales brotli zlib1g-dev librsvg2-bin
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
# The table reader's tests also run under a language whose decimal point is a comma.
if ! locale -a 2>/dev/null | grep -qi '^de_DE\.utf-\?8$'; then
  if [ "$(id -u)" -eq 0 ]; then
    localedef -i de_DE -c -f UTF-8 de_DE.UTF-8 || echo "could not add the de_DE.UTF-8 locale; that test is skipped"
  fi
fi
