#!/bin/sh
# Copies a 1 GiB range through MediaReader's forward copy and through dd in
# the same run, and prints the reader's throughput as a share of dd's.
#
#   bench/reader_vs_dd.sh [BUILD_DIR] [ROUNDS]
#
# BUILD_DIR is configured with -DTRIMLET_BENCH=ON if it does not exist yet.
# The source is made in a scratch folder and read once before timing, so
# both copies read from the page cache; each round times dd and then the
# reader (2 MiB pieces, the pipeline's step; 4 MiB window), after a sync.
# The best round of each counts.
set -eu

ROOT=$(cd "$(dirname "$0")/.." && pwd)
BUILD=${1:-$ROOT/build-bench}
ROUNDS=${2:-3}
SIZE=1073741824
BLOCK=4194304

. "$ROOT/bench/build_program.sh"
build_bench_program reader_copy_bench

WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
dd if=/dev/urandom of="$WORK/source.bin" bs=$BLOCK count=$((SIZE / BLOCK)) iflag=fullblock status=none
cat "$WORK/source.bin" >/dev/null

now() { date +%s.%N; }
best_dd=0
best_reader=0
round=1
while [ "$round" -le "$ROUNDS" ]; do
  rm -f "$WORK/dd.bin" "$WORK/clip.bin"
  sync
  t0=$(now)
  dd if="$WORK/source.bin" of="$WORK/dd.bin" bs=$BLOCK count=$((SIZE / BLOCK)) status=none
  t1=$(now)
  dd_rate=$(awk "BEGIN { print $SIZE / 1048576 / ($t1 - $t0) }")
  rm -f "$WORK/dd.bin"
  sync
  line=$("$BUILD/bench/reader_copy_bench" "$WORK/source.bin" "$WORK/clip.bin" 0 $SIZE)
  reader_rate=${line##*mib_per_s=}
  cmp -s "$WORK/source.bin" "$WORK/clip.bin" || { echo "clip differs from the source" >&2; exit 1; }
  printf 'round %d: dd %.1f MiB/s, reader %.1f MiB/s\n' "$round" "$dd_rate" "$reader_rate"
  best_dd=$(awk "BEGIN { print ($dd_rate > $best_dd) ? $dd_rate : $best_dd }")
  best_reader=$(awk "BEGIN { print ($reader_rate > $best_reader) ? $reader_rate : $best_reader }")
  round=$((round + 1))
done
printf 'best: dd %.1f MiB/s, reader %.1f MiB/s, ratio %.3f (target 0.9)\n' \
  "$best_dd" "$best_reader" "$(awk "BEGIN { print $best_reader / $best_dd }")"
