#!/usr/bin/env bash
# Builds the game for the browser and plays it in headless Chromium (tools/web-test/play.mjs):
# touch emulation at a phone's size, a new game started with taps, lifts, a picture that is not
# blank, the progress kept over a reload, a purchase kept over a reload right after it, a lift
# kept by a tab closed the moment it counted, and the first session's recording
# played back on the headless game when TALLORDER_HEADLESS names tallorder-headless; then
# (tools/web-test/pwa.mjs) the download's size, Chromium's install criteria (manifest, icons, the
# service worker) and a reload offline that boots from the worker's copy with the save. Installs
# Debian's chromium and the test's npm packages (tools/web-test/package-lock.json) when they are
# missing.
set -euo pipefail
cd "$(dirname "$0")/.."
if [ "$(id -u)" -ne 0 ]; then sudo=sudo; else sudo=; fi
if ! dpkg-query -W -f='${Status}' chromium 2>/dev/null | grep -q "install ok installed"; then
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends chromium
fi
if [ ! -d tools/web-test/node_modules/playwright-core ]; then
  (cd tools/web-test && HOME="${TMPDIR:-/tmp}" npm ci --no-audit --no-fund --silent)
fi
bash tools/build-web.sh >/dev/null
node tools/web-test/play.mjs build/web "${1:-build/web-play.png}"
# As an installed app: the size, the install criteria, offline play keeping the save.
node tools/web-test/pwa.mjs build/web
# The frame pacer: 30 frames a second left alone, a still picture not drawn again.
node tools/web-test/pacing.mjs build/web
