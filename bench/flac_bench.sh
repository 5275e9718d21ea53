#!/bin/sh
# Cuts 00:20:00 to 00:40:00 out of a 60-minute 44.1 kHz stereo FLAC through
# the FLAC parser, through ffmpeg's stream copy and through dd of as many
# bytes as the clip holds, in the same run, and prints the times, the ratio
# to dd (target: within 2x) and the job's peak resident memory (target:
# under 16 MiB).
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

if [ ! -x "$BUILD/bench/flac_cut_bench" ]; then
  cmake -G Ninja -S "$ROOT" -B "$BUILD" -DCMAKE_BUILD_TYPE=Release -DTRIMLET_BENCH=ON -DTRIMLET_TESTS=OFF >/dev/null
fi
cmake --build "$BUILD" -j2 --target flac_cut_bench >/dev/null 2>&1 ||
  { echo "building flac_cut_bench failed" >&2; exit 1; }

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
now() { date +%s.%N; }
median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

: >"$WORK/trimlet.t"
: >"$WORK/ffmpeg.t"
: >"$WORK/dd.t"
: >"$WORK/rss"
round=1
while [ "$round" -le "$ROUNDS" ]; do
  rm -f "$WORK/clip.flac" "$WORK/ffmpeg.flac" "$WORK/dd.bin"
  sync
  /usr/bin/time -f "%e %M" -o "$WORK/time" "$BUILD/bench/flac_cut_bench" "$SOURCE" "$WORK/clip.flac" $START_MS $END_MS 2>/dev/null
  read -r seconds rss <"$WORK/time"
  echo "$seconds" >>"$WORK/trimlet.t"
  echo "$rss" >>"$WORK/rss"
  sync
  t0=$(now)
  ffmpeg -v error -y -ss 1200 -to 2400 -i "$SOURCE" -c copy "$WORK/ffmpeg.flac"
  t1=$(now)
  awk "BEGIN { print $t1 - $t0 }" >>"$WORK/ffmpeg.t"
  # dd copies the clip's size from a third into the source.
  bytes=$(stat -c %s "$WORK/clip.flac")
  skip=$(($(stat -c %s "$SOURCE") / 3))
  sync
  t0=$(now)
  dd if="$SOURCE" of="$WORK/dd.bin" bs=4194304 iflag=skip_bytes,count_bytes skip=$skip count=$bytes status=none
  t1=$(now)
  awk "BEGIN { print $t1 - $t0 }" >>"$WORK/dd.t"
  round=$((round + 1))
done

# (flac -t warns that the clip has no MD5 signature: the clip clears it.)
flac -s -t "$WORK/clip.flac" 2>/dev/null || { echo "the clip fails flac -t" >&2; exit 1; }
trimlet=$(median <"$WORK/trimlet.t")
ffmpeg_s=$(median <"$WORK/ffmpeg.t")
dd_s=$(median <"$WORK/dd.t")
peak=$(sort -n "$WORK/rss" | tail -1)
printf 'source %s bytes, clip %s bytes, %s rounds (medians)\n' "$(stat -c %s "$SOURCE")" "$bytes" "$ROUNDS"
printf 'trimlet %.3f s, ffmpeg -c copy %.3f s, dd %.3f s\n' "$trimlet" "$ffmpeg_s" "$dd_s"
printf 'trimlet / dd = %.2f (target <= 2), ffmpeg / dd = %.2f\n' \
  "$(awk "BEGIN { print $trimlet / $dd_s }")" "$(awk "BEGIN { print $ffmpeg_s / $dd_s }")"
printf 'peak resident memory %.1f MiB (target < 16)\n' "$(awk "BEGIN { print $peak / 1024 }")"
