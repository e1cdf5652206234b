#!/usr/bin/env bash
# Gives the save-file reader a short fuzzing run (about 30 seconds), seeded with the reference save
# files, in a temporary corpus folder. Fails when the fuzzer finds an input that crashes the reader
# or breaks one of its promises; that input is kept in BUILD_DIR/fuzz-crashes/.
set -euo pipefail
if [ $# -ne 1 ]; then
  echo "usage: $0 BUILD_DIR" >&2
  exit 2
fi
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "$1" && pwd)
fuzzer="$build/nrbf_reader_fuzz"
if [ ! -x "$fuzzer" ]; then
  echo "no fuzz target at $fuzzer: configure and build the fuzz preset first" >&2
  exit 2
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/corpus" "$build/fuzz-crashes"
cp "$root"/tests/save/fixtures/*.fun "$work/corpus/"
"$fuzzer" -max_total_time=30 -timeout=10 -rss_limit_mb=1024 -malloc_limit_mb=256 \
  -dict="$root/fuzz/nrbf.dict" -artifact_prefix="$build/fuzz-crashes/" -print_final_stats=1 "$work/corpus"
