#!/bin/sh
# The sample-exact FLAC cut against the whole-frame cut and dd, and a cue
# split against shnsplit (which decodes and encodes the whole image), on a
# 60-minute 44.1 kHz stereo FLAC made by sox and flac:
#   - 00:20:00 to 00:40:00 sample-exact, with --frames, with --md5, and dd of
#     as many bytes as the clip holds (CPU time, user + system; target: the
#     exact cut within 1.3x the whole-frame cut);
#   - twelve tracks of a cue sheet whose INDEX times fall between frames, by
#     trimlet --cue and by cuebreakpoints | shnsplit (target: 10x faster).
# The median of ROUNDS runs counts; the source is read once before timing.
#
#   bench/flac_exact_bench.sh TRIMLET [ROUNDS] [DATA_DIR]
set -eu

TRIMLET=$1
ROUNDS=${2:-3}
DATA=${3:-/tmp/trimlet-flac-exact-bench}
OUT=$(mktemp -d)
trap 'rm -rf "$OUT"' EXIT
mkdir -p "$DATA"
SOURCE=$DATA/long.flac
if [ ! -f "$SOURCE" ]; then
  echo "making $SOURCE ..." >&2
  sox -n -r 44100 -c 2 -b 16 "$DATA/long.wav" synth 3600 sine 300-3000 pinknoise vol 0.4
  flac -s -f -5 -o "$SOURCE" "$DATA/long.wav"
  rm -f "$DATA/long.wav"
fi
cat "$SOURCE" >/dev/null

# The CPU seconds (user + system) of a command, its output thrown away.
cpu() {
  /usr/bin/time -f "%U %S" "$@" 2>&1 >/dev/null | tail -n 1 | awk '{ printf "%.3f", $1 + $2 }'
}

# The median of the CPU times of ROUNDS runs of a command.
median() {
  i=0
  while [ $i -lt "$ROUNDS" ]; do cpu "$@"; echo; i=$((i + 1)); done |
    sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'
}

exact=$(median "$TRIMLET" "$SOURCE" --from 20:00 --to 40:00 -q -o "$OUT/exact.flac")
frames=$(median "$TRIMLET" "$SOURCE" --from 20:00 --to 40:00 -q --frames -o "$OUT/frames.flac")
md5=$(median "$TRIMLET" "$SOURCE" --from 20:00 --to 40:00 -q --md5 -o "$OUT/md5.flac")
blocks=$(($(stat -c %s "$OUT/exact.flac") / 1048576))
dd=$(median dd if="$SOURCE" of="$OUT/dd" bs=1M skip="$blocks" count="$blocks")
echo "20-minute slice (CPU s): exact $exact, --frames $frames, --md5 $md5, dd $dd"
awk -v e="$exact" -v f="$frames" -v d="$dd" -v m="$md5" 'BEGIN {
  printf "exact / --frames %.2f (target 1.3), exact / dd %.2f, --md5 / exact %.1f\n",
         e / (f > 0 ? f : 0.001), e / (d > 0 ? d : 0.001), m / (e > 0 ? e : 0.001) }'

SHEET=$DATA/long.cue
{
  echo "FILE \"long.flac\" WAVE"
  n=1
  while [ $n -le 12 ]; do
    printf '  TRACK %02d AUDIO\n    INDEX 01 %02d:%02d:%02d\n' $n $(((n - 1) * 5)) $(((n * 13) % 60)) \
      $(((n * 29) % 75))
    n=$((n + 1))
  done
} >"$SHEET"
mkdir -p "$OUT/ours" "$OUT/theirs"
ours=$(median "$TRIMLET" --cue "$SHEET" "$SOURCE" -q --dir "$OUT/ours")
cuebreakpoints "$SHEET" >"$OUT/points"
theirs=$(cpu sh -c "rm -f '$OUT'/theirs/*; shnsplit -q -o flac -d '$OUT/theirs' '$SOURCE' <'$OUT/points'")
echo "12-track cue split (CPU s): trimlet $ours, shnsplit $theirs"
awk -v o="$ours" -v t="$theirs" 'BEGIN { printf "shnsplit / trimlet %.0f (target 10)\n", t / (o > 0 ? o : 0.001) }'
