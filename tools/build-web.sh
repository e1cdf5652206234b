#!/usr/bin/env bash
# Builds the game for the browser into build/web/ (index.html, tallorder.js, tallorder.wasm and
# tallorder.data), installing Debian's emscripten first when it is missing. Serve the folder with
# any static web server, e.g.  python3 -m http.server -d build/web 8000
set -euo pipefail
cd "$(dirname "$0")/.."
if [ "$(id -u)" -ne 0 ]; then sudo=sudo; else sudo=; fi
missing=()
for p in emscripten libfmt-dev nlohmann-json3-dev libstb-dev fonts-dejavu-core python3-fonttools cmake ninja-build; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "installing: ${missing[*]}"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
mkdir -p build/web-tmp build/web-build/web-fonts
# The fonts the page carries: DejaVu Sans and its bold, cut down to the characters of the
# languages written in Latin, Greek and Cyrillic letters and the signs the game shows (about a
# third of the download otherwise) when Debian's fontTools is at hand, else whole.
fonts=/usr/share/fonts/truetype/dejavu
subset=()
if command -v pyftsubset >/dev/null 2>&1; then subset=(pyftsubset)
elif /usr/bin/python3 -c "import fontTools.subset" 2>/dev/null; then subset=(/usr/bin/python3 -m fontTools.subset)
fi
for face in DejaVuSans DejaVuSans-Bold; do
  out=build/web-build/web-fonts/$face.ttf
  [ -s "$out" ] && [ "$out" -nt "$fonts/$face.ttf" ] && [ "$out" -nt "$0" ] && continue
  if [ ${#subset[@]} -gt 0 ]; then
    "${subset[@]}" "$fonts/$face.ttf" --output-file="$out" --no-hinting --desubroutinize --drop-tables+=FFTM \
      --unicodes="U+0020-007E,U+00A0-024F,U+0370-03FF,U+0400-04FF,U+1E00-1EFF,U+2000-206F,U+20A0-20CF,U+2100-215F,U+2190-21FF,U+2200-22FF,U+2500-25FF,U+2600-26FF,U+2700-27BF,U+FFFD"
  else
    cp "$fonts/$face.ttf" "$out"
  fi
done
cmake --preset web >/dev/null
jobs=$(nproc 2>/dev/null || echo 2); [ "$jobs" -gt 3 ] && jobs=3
cmake --build --preset web -j "$jobs"
echo
echo "The game for the browser is in build/web/. Serve it with any static web server, e.g."
echo "  python3 -m http.server -d build/web 8000"
echo "and open http://localhost:8000/ (a phone on the same network: the machine's address)."
