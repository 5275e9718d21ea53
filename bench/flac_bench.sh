#!/bin/sh
# Cuts 00:20:00 to 00:40:00 out of a 60-minute 44.1 kHz stereo FLAC through
# the FLAC parser, through ffmpeg's stream copy and through dd of as many
# bytes as the clip holds, in the same run, and prints the wall and CPU
# (user + system) times, the ratios to dd (target: within 2x) and the job's
# peak resident memory (target: under 16 MiB). On a busy machine the CPU
# times are the steadier figures.
#
#   bench/flac_bench.sh [BUILD_DIR] [ROUNDS]
#
# BUILD_DIR is configured with -DTRIMLET_BENCH=ON if it does not exist yet.
# The source is made once (sox, flac) and kept in BUILD_DIR/bench-data; it is
# read once before timing so that every copy reads from the page cache. The
# median round of each counts.
set -eu

ROOT=$(cd "$(dirname "$0")/.." && pwd)
BUILD=${1:-$ROOT/build-bench}
ROUNDS=${2:-5}
START_MS=1200000
END_MS=2400000

. "$ROOT/bench/build_program.sh"
build_bench_program flac_cut_bench

DATA=$BUILD/bench-data
SOURCE=$DATA/long.flac
mkdir -p "$DATA"
if [ ! -f "$SOURCE" ]; then
  echo "making $SOURCE ..." >&2
  sox -n -r 44100 -c 2 -b 16 "$DATA/long.wav" synth 3600 sine 220-880 pinknoise vol 0.5
  flac -s -f -o "$SOURCE" "$DATA/long.wav"
  rm -f "$DATA/long.wav"
fi
cat "$SOURCE" >/dev/null

WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

# Each timing line: wall seconds, CPU seconds (user + system), peak KiB.
timed() {
  out=$1
  shift
  /usr/bin/time -f "%e %U %S %M" -o "$WORK/time" "$@" 2>/dev/null
  awk '{ print $1, $2 + $3, $4 }' "$WORK/time" >>"$out"
}
: >"$WORK/trimlet.t"
: >"$WORK/ffmpeg.t"
: >"$WORK/dd.t"
round=1
while [ "$round" -le "$ROUNDS" ]; do
  rm -f "$WORK/clip.flac" "$WORK/ffmpeg.flac" "$WORK/dd.bin"
  sync
  timed "$WORK/trimlet.t" "$BUILD/bench/flac_cut_bench" "$SOURCE" "$WORK/clip.flac" $START_MS $END_MS
  sync
  timed "$WORK/ffmpeg.t" ffmpeg -v error -y -ss 1200 -to 2400 -i "$SOURCE" -c copy "$WORK/ffmpeg.flac"
  # dd copies the clip's size from a third into the source.
  bytes=$(stat -c %s "$WORK/clip.flac")
  skip=$(($(stat -c %s "$SOURCE") / 3))
  sync
  timed "$WORK/dd.t" dd if="$SOURCE" of="$WORK/dd.bin" bs=4194304 iflag=skip_bytes,count_bytes \
    skip=$skip count=$bytes status=none
  round=$((round + 1))
done

# (flac -t warns that the clip has no MD5 signature: the clip clears it.)
flac -s -t "$WORK/clip.flac" 2>/dev/null || { echo "the clip fails flac -t" >&2; exit 1; }
column() { awk -v c="$1" '{ print $c }' "$2" | median; }
trimlet=$(column 1 "$WORK/trimlet.t")
ffmpeg_s=$(column 1 "$WORK/ffmpeg.t")
dd_s=$(column 1 "$WORK/dd.t")
trimlet_cpu=$(column 2 "$WORK/trimlet.t")
ffmpeg_cpu=$(column 2 "$WORK/ffmpeg.t")
dd_cpu=$(column 2 "$WORK/dd.t")
peak=$(awk '{ print $3 }' "$WORK/trimlet.t" | sort -n | tail -1)
ratio() { awk "BEGIN { printf \"%.2f\", $1 / ($2 > 0 ? $2 : 0.005) }"; }
printf 'source %s bytes, clip %s bytes, %s rounds (medians); load %s\n' "$(stat -c %s "$SOURCE")" \
  "$bytes" "$ROUNDS" "$(cut -d' ' -f1-3 /proc/loadavg)"
printf 'wall: trimlet %.3f s, ffmpeg -c copy %.3f s, dd %.3f s\n' "$trimlet" "$ffmpeg_s" "$dd_s"
printf 'cpu:  trimlet %.3f s, ffmpeg -c copy %.3f s, dd %.3f s\n' "$trimlet_cpu" "$ffmpeg_cpu" "$dd_cpu"
printf 'trimlet / dd = %s wall, %s cpu (target <= 2); ffmpeg / dd = %s wall\n' \
  "$(ratio "$trimlet" "$dd_s")" "$(ratio "$trimlet_cpu" "$dd_cpu")" "$(ratio "$ffmpeg_s" "$dd_s")"
printf 'peak resident memory %.1f MiB (target < 16)\n' "$(awk "BEGIN { print $peak / 1024 }")"
