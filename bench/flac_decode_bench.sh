#!/bin/sh
# Decodes 10-minute FLAC files (stereo 16-bit 44.1 kHz at -5 and -8, stereo
# 24-bit 96 kHz at -8) with FlacFrameDecoder (flac_decode_bench, from memory)
# and with the reference decoder (flac -d to /dev/null, from the page cache),
# and prints the seconds of each and their ratio. The reference decoder also
# writes its output and checks the MD5, so the ratio flatters it a little.
#
#   bench/flac_decode_bench.sh [BUILD_DIR] [ROUNDS]
#
# BUILD_DIR is configured with -DTRIMLET_BENCH=ON if it does not exist yet.
# The sources are made once (sox, flac) and kept in BUILD_DIR/bench-data.
set -eu

ROOT=$(cd "$(dirname "$0")/.." && pwd)
BUILD=${1:-$ROOT/build-bench}
ROUNDS=${2:-3}

. "$ROOT/bench/build_program.sh"
build_bench_program flac_decode_bench

DATA=$BUILD/bench-data
mkdir -p "$DATA"
make_source() {  # NAME RATE BITS FLAC_OPTIONS
  if [ ! -f "$DATA/$1.flac" ]; then
    echo "making $DATA/$1.flac ..." >&2
    sox -n -r "$2" -c 2 -b "$3" "$DATA/$1.wav" synth 600 sine 220-880 pinknoise vol 0.5
    flac -s -f $4 -o "$DATA/$1.flac" "$DATA/$1.wav"
    rm -f "$DATA/$1.wav"
  fi
  cat "$DATA/$1.flac" >/dev/null
}
make_source decode-16-l5 44100 16 -5
make_source decode-16-l8 44100 16 -8
make_source decode-24-l8 96000 24 -8

for name in decode-16-l5 decode-16-l8 decode-24-l8; do
  ours=$("$BUILD/bench/flac_decode_bench" "$DATA/$name.flac" "$ROUNDS" 2>&1 |
         sed -n 's/^seconds=\([0-9.]*\).*/\1/p')
  best=
  i=0
  while [ "$i" -lt "$ROUNDS" ]; do
    start=$(date +%s.%N)
    flac -s -d -f --force-raw-format --endian=little --sign=signed -o /dev/null "$DATA/$name.flac"
    end=$(date +%s.%N)
    t=$(awk -v a="$start" -v b="$end" 'BEGIN { printf "%.3f", b - a }')
    if [ -z "$best" ] || awk -v t="$t" -v b="$best" 'BEGIN { exit !(t < b) }'; then best=$t; fi
    i=$((i + 1))
  done
  printf '%s: ours %ss, flac -d %ss, ratio %s\n' "$name" "$ours" "$best" \
    "$(awk -v a="$ours" -v b="$best" 'BEGIN { printf "%.2f", a / b }')"
done
