#!/usr/bin/env bash
# Builds the dev preset (sanitizers on) and runs the whole test suite through CTest,
# then builds every fuzz target and gives each a short fuzzing run (fuzz/run_short.sh).
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/install-deps.sh
jobs=$(nproc 2>/dev/null || echo 2); [ "$jobs" -gt 4 ] && jobs=4
cmake --preset dev
cmake --build --preset dev -j "$jobs"
ctest --preset dev -j "$jobs"
if [ -f fuzz/CMakeLists.txt ]; then
  cmake --preset fuzz >/dev/null
  cmake --build --preset fuzz -j "$jobs" --target fuzz_targets
  bash fuzz/run_short.sh build/fuzz
fi
# The game in a browser: built with emscripten and played in headless Chromium; its recorded
# session is played back on the dev build's headless game.
TALLORDER_HEADLESS=build/dev/tallorder-headless bash tools/test-web.sh build/web-play.png
