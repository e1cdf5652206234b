#!/usr/bin/env bash
# Remakes the pictures in docs/screens/ with the real window game, offscreen: one script of
# tools/screens/ per picture, each on a fresh save, the same seed and clock every time.
#   bash tools/screenshots.sh [GAME]   (GAME: default build/release/tallorder, else build/dev's)
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
game="${1:-}"
if [[ -z "$game" ]]; then
  for g in "$root/build/release/tallorder" "$root/build/dev/tallorder"; do
    [[ -x "$g" ]] && { game="$g"; break; }
  done
fi
game="$(cd "$(dirname "$game")" && pwd)/$(basename "$game")" 2>/dev/null || true
[[ -x "$game" ]] || { echo "screenshots: build the game first (cmake --preset release && cmake --build --preset release)" >&2; exit 1; }
export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=0}" # a dev build: Mesa's EGL leaves its allocations behind
out="$root/docs/screens"
mkdir -p "$out"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
# shot NAME SIZE OUT: plays tools/screens/NAME.script in a window of SIZE and keeps its picture as OUT.
shot() {
  local name="$1" size="$2" dest="$3" dir="$work/$1-$2"
  mkdir -p "$dir"
  (cd "$dir" && "$game" --strict --data-dir data --seed 1 --now 2026-12-23T10:00:00 --window "$size" \
     --script "$root/tools/screens/$name.script" >replies.jsonl) ||
    { echo "screenshots: $name at $size failed:" >&2; grep '"ok":false' "$dir/replies.jsonl" >&2; exit 1; }
  cp "$dir/$name.png" "$out/$dest"
  echo "docs/screens/$dest"
}
for script in "$root"/tools/screens/*.script; do
  name="$(basename "$script" .script)"
  shot "$name" 540x960 "$name.png"
done
# Other phone shapes: a tall portrait phone and the same phone held sideways.
for size in 390x844 844x390; do
  for name in main upgrades battle; do
    shot "$name" "$size" "${name}_$size.png"
  done
done
