#!/usr/bin/env bash
# Gives every fuzz target a short run (FUZZ_SECONDS each, 20 by default: 100 s in all), one after
# another, each seeded in a temporary corpus folder and with its dictionary:
#   nrbf_reader_fuzz     the save-file reader, seeded with the reference save files;
#   balance_tables_fuzz  the balance-table loader, seeded with the shipped tables of data/;
#   script_driver_fuzz   the script driver's commands, seeded with the lines of the scenario scripts;
#   recording_fuzz       the recording reader, seeded with a short recording of fuzz/recording.seed;
#   save_code_fuzz       the progress-code reader, seeded with containers of the reference saves.
# Prints each target's executions, and fails when a target finds an input that crashes it or breaks
# one of its promises; that input is kept in BUILD_DIR/fuzz-crashes/ (named after the target).
set -euo pipefail
if [ $# -ne 1 ]; then
  echo "usage: $0 BUILD_DIR" >&2
  exit 2
fi
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "$1" && pwd)
seconds=${FUZZ_SECONDS:-20}
targets=(nrbf_reader_fuzz balance_tables_fuzz script_driver_fuzz recording_fuzz save_code_fuzz)
for target in "${targets[@]}"; do
  if [ ! -x "$build/$target" ]; then
    echo "no fuzz target at $build/$target: configure and build the fuzz preset first" >&2
    exit 2
  fi
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$build/fuzz-crashes"

# nrbf_reader_fuzz: the reference saves as they are.
mkdir -p "$work/nrbf_reader_fuzz"
cp "$root"/tests/save/fixtures/*.fun "$work/nrbf_reader_fuzz/"

# balance_tables_fuzz: SHAPE TABLE BYTES (see balance_tables_fuzz.cpp). Each shipped table whole
# for the game's own catalog (shape 0xe0), and its first lines for a small one (shape 0x15: two
# tools, two rows of each upgrade, two height rows); then all eleven at once, cut, in one input.
# The tables in the order of kTables there:
tables=(LiftToolName LiftToolValue LiftToolPrice LiftSpeedPrice LiftSpeed EarningPrice EarningValue
        OfflineIncomePrice OfflineIncomePercent Lift high)
corpus="$work/balance_tables_fuzz"
mkdir -p "$corpus"
all="$corpus/all_cut"
printf '\x3f' >"$all"
for i in "${!tables[@]}"; do
  file="$root/data/${tables[$i]}.txt"
  byte=$(printf '\\x%02x' "$i")
  { printf '\xe0'"$byte"; cat "$file"; } >"$corpus/whole_${tables[$i]}"
  { printf '\x15'"$byte"; head -c 120 "$file"; } >"$corpus/cut_${tables[$i]}"
  { [ "$i" -gt 0 ] && printf '\n@@'; printf "$byte"; head -c 60 "$file"; } >>"$all"
done

# script_driver_fuzz: the scenario scripts, four lines an input.
corpus="$work/script_driver_fuzz"
mkdir -p "$corpus"
for script in "$root"/tests/scenarios/*.script; do
  split -l 4 -d -a 3 "$script" "$corpus/$(basename "$script" .script)_"
done

# recording_fuzz: a short recording, whole and cut after each of its lines.
corpus="$work/recording_fuzz"
mkdir -p "$corpus"
cp "$root/fuzz/recording.seed" "$corpus/whole"
lines=$(wc -l <"$root/fuzz/recording.seed")
for n in $(seq 1 "$lines"); do head -n "$n" "$root/fuzz/recording.seed" >"$corpus/first_$n"; done

# save_code_fuzz: a container of each reference save under the player's name, its check made
# right (a first byte of 2; see save_code_fuzz.cpp), and of the whole set.
corpus="$work/save_code_fuzz"
mkdir -p "$corpus"
entry() { # NAME FILE: the name's length and letters, the file's 32-bit length and bytes
  printf "\\x$(printf '%02x' "${#1}")%s" "$1"
  local n; n=$(stat -c %s "$2")
  printf "\\x$(printf '%02x' $((n & 255)))\\x$(printf '%02x' $((n >> 8 & 255)))\\x$(printf '%02x' $((n >> 16 & 255)))\\x00"
  cat "$2"
}
for f in player_progress player_new player_noboard; do
  { printf '\x02\x01'; entry lamb.fun "$root/tests/save/fixtures/$f.fun"; } >"$corpus/$f"
done
{ printf '\x02\x05'; entry lamb.fun "$root/tests/save/fixtures/player_progress.fun"
  entry products.fun "$root/tests/save/fixtures/products.fun"
  entry timeOffline.fun "$root/tests/save/fixtures/timeOffline.fun"
  entry StartSessionDay.fun "$root/tests/save/fixtures/startsession.fun"
  entry SettingsData.fun "$root/tests/save/fixtures/settings.fun"; } >"$corpus/whole_set"

failed=0
for target in "${targets[@]}"; do
  case $target in
    nrbf_reader_fuzz) options=(-dict="$root/fuzz/nrbf.dict") ;;
    balance_tables_fuzz) options=(-dict="$root/fuzz/balance_tables.dict" -max_len=200000) ;;
    script_driver_fuzz) options=(-dict="$root/fuzz/script_driver.dict" -max_len=512) ;;
    recording_fuzz) options=(-max_len=4096) ;;
    save_code_fuzz) options=(-max_len=200000) ;;
  esac
  echo "== $target: $seconds s"
  log="$work/$target.log"
  status=0
  "$build/$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -malloc_limit_mb=512 \
    "${options[@]}" -artifact_prefix="$build/fuzz-crashes/$target-" -print_final_stats=1 \
    "$work/$target" >"$log" 2>&1 || status=$?
  executions=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -n 1)
  if [ "$status" -ne 0 ]; then
    tail -n 40 "$log" >&2
    echo "== $target FAILED (status $status) after ${executions:-?} executions; the input is in $build/fuzz-crashes/" >&2
    failed=1
  else
    echo "== $target: ${executions:-?} executions, no crash"
  fi
done
exit "$failed"
