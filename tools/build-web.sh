#!/usr/bin/env bash
# Builds the game for the browser into build/web/ (index.html, tallorder.js, tallorder.wasm,
# tallorder.data and warm.js, the worker of a first visit's rehearsal; the app's
# manifest.webmanifest, its icons and the service worker sw.js, which keeps the build for playing
# offline; a .gz and a .br of each file for servers that send them),
# installing Debian's emscripten first when it is missing. Serve the folder with any static web
# server, e.g.  python3 -m http.server -d build/web 8000
# TALLORDER_WEB_BUILD and TALLORDER_WEB_SITE name another build folder and page folder (two builds
# side by side).
set -euo pipefail
cd "$(dirname "$0")/.."
if [ "$(id -u)" -ne 0 ]; then sudo=sudo; else sudo=; fi
missing=()
for p in emscripten libfmt-dev nlohmann-json3-dev libstb-dev fonts-dejavu-core python3-fonttools cmake ninja-build g++ zlib1g-dev brotli; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "installing: ${missing[*]}"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
build=${TALLORDER_WEB_BUILD:-build/web-build}
site=${TALLORDER_WEB_SITE:-build/web}
mkdir -p build/web-tmp "$build/web-fonts"
# The fonts the page carries: DejaVu Sans and its bold, cut down to the characters of the
# languages written in Latin, Greek and Cyrillic letters, punctuation, currency and the few signs
# the game shows (≈, ×, the arrows, −, ≤, ≥), when Debian's fontTools is at hand, else whole. Box
# drawing, dingbats, pictographs and the rest of the mathematical signs were half of the fonts'
# download and are never drawn. The glyph substitutions and classes (GSUB, GDEF) and the names
# beyond the family's go too: our text path reads only the outlines, metrics and kerning.
fonts=/usr/share/fonts/truetype/dejavu
subset=()
if command -v pyftsubset >/dev/null 2>&1; then subset=(pyftsubset)
elif /usr/bin/python3 -c "import fontTools.subset" 2>/dev/null; then subset=(/usr/bin/python3 -m fontTools.subset)
fi
for face in DejaVuSans DejaVuSans-Bold; do
  out=$build/web-fonts/$face.ttf
  [ -s "$out" ] && [ "$out" -nt "$fonts/$face.ttf" ] && [ "$out" -nt "$0" ] && continue
  if [ ${#subset[@]} -gt 0 ]; then
    "${subset[@]}" "$fonts/$face.ttf" --output-file="$out" --no-hinting --desubroutinize --drop-tables+=FFTM,MATH,GSUB,GDEF --name-IDs=1,2 \
      --unicodes="U+0020-007E,U+00A0-024F,U+0370-03FF,U+0400-04FF,U+1E00-1EFF,U+2000-206F,U+20A0-20CF,U+2116,U+2122,U+2190-2199,U+2212,U+221E,U+2248,U+2260,U+2264-2265,U+FFFD"
  else
    cp "$fonts/$face.ttf" "$out"
  fi
done
export NODE_PATH=/usr/share/nodejs TMPDIR=$PWD/build/web-tmp
cmake --preset web -B "$build" -DTALLORDER_WEB_SITE_DIR="$PWD/$site" -DTALLORDER_WEB_FONT_DIR="$PWD/$build/web-fonts" >/dev/null
jobs=$(nproc 2>/dev/null || echo 2); [ "$jobs" -gt 3 ] && jobs=3
cmake --build "$build" -j "$jobs"

# The icons, drawn by our own tool built for this machine (tools/icons), and the manifest.
(unset CC CXX; cmake -S tools/icons -B "$build/icons" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null)
cmake --build "$build/icons" >/dev/null
"$build/icons/make_icons" "$site"
cp platform/web/manifest.webmanifest "$site/manifest.webmanifest"
# The service worker carries the build's version (a sum over the files' sums) and each file's
# SHA-256, which it checks as it caches them.
files=(index.html tallorder.js tallorder.wasm tallorder.data warm.js manifest.webmanifest icon-192.png icon-512.png)
list=$(cd "$site" && sha256sum "${files[@]}")
version=$(printf '%s\n' "$list" | sha256sum | cut -c1-16)
json=$(printf '%s\n' "$list" | awk 'BEGIN { printf "{" } { printf "%s\"%s\": \"%s\"", (NR > 1 ? ", " : ""), $2, $1 } END { printf "}" }')
sed -e "s/@VERSION@/$version/" -e "s|@FILES@|$json|" platform/web/sw.js > "$site/sw.js"
# Compressed copies beside each file, for a server that sends them as they are (the .br where the
# browser takes brotli, else the .gz).
total=0
for f in "${files[@]}" sw.js; do
  gzip -9 -n -c "$site/$f" > "$site/$f.gz"
  brotli -q 11 -f -o "$site/$f.br" "$site/$f"
  total=$((total + $(stat -c %s "$site/$f.gz")))
done
echo
echo "build $version: $((total / 1024)) KiB gzipped in all"
echo
echo "The game for the browser is in $site/. Serve it with any static web server, e.g."
echo "  python3 -m http.server -d $site 8000"
echo "and open http://localhost:8000/ (a phone on the same network: the machine's address)."
