#!/usr/bin/env bash
# Cuts 00:20:00-00:40:00 out of 60-minute sources (44.1 kHz stereo PCM WAVE,
# 128 kbit/s MP3, 128 kbit/s ADTS AAC) with our core (formats_cut_bench,
# which calls RunJob), with `ffmpeg -ss 1200 -to 2400 -i IN -c copy OUT`,
# and with dd of the bytes our clip copied, in the same run. Prints the best
# wall time of each, the peak resident memory, and the ratios.
#
#   bench/formats_bench.sh [BUILD_DIR] [RUNS] [CACHE_DIR]
#
# BUILD_DIR is configured with -DTRIMLET_BENCH=ON if the program is missing.
# The sources are made once in CACHE_DIR (default: a folder in /tmp) and
# read once before timing, so every tool reads from the page cache.
set -euo pipefail

ROOT=$(cd "$(dirname "$0")/.." && pwd)
BUILD=${1:-$ROOT/build-bench}
RUNS=${2:-3}
CACHE=${3:-${TMPDIR:-/tmp}/trimlet-formats-bench}
START_MS=1200000
END_MS=2400000

for tool in sox lame ffmpeg python3 /usr/bin/time; do
  command -v "$tool" >/dev/null || { echo "formats_bench: needs $tool" >&2; exit 1; }
done

. "$ROOT/bench/build_program.sh"
build_bench_program formats_cut_bench
CUT=$BUILD/bench/formats_cut_bench

mkdir -p "$CACHE"
WAV=$CACHE/long.wav
MP3=$CACHE/long.mp3
AAC=$CACHE/long.aac
if [ ! -s "$WAV" ]; then
  echo "making the 60-minute sources in $CACHE ..."
  sox -n -r 44100 -c 2 -b 16 "$WAV" synth 3600 sine 220-880 sine 330
fi
[ -s "$MP3" ] || lame --quiet -b 128 "$WAV" "$MP3"
[ -s "$AAC" ] || ffmpeg -nostdin -v error -y -i "$WAV" -c:a aac -b:a 128k -f adts "$AAC"

WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT

# Runs a command; prints "seconds peak_kib cpu_seconds" (wall time from the
# clock; the peak resident set and user + system time from /usr/bin/time).
# CPU time is the steadier figure on a shared machine.
timed() {
  local t0 t1
  t0=$(date +%s.%N)
  /usr/bin/time -f '%M %U %S' -o "$WORK/time" "$@" >/dev/null 2>"$WORK/stderr" || {
    cat "$WORK/stderr" >&2
    return 1
  }
  t1=$(date +%s.%N)
  read -r kib user sys <"$WORK/time"
  echo "$(awk "BEGIN { print $t1 - $t0 }") $kib $(awk "BEGIN { print $user + $sys }")"
}

# The source offset of the bytes the clip copied: where the clip's bytes
# past its first 64 KiB (beyond any rewritten header or tag) lie in the source.
copied_offset() {
  python3 - "$1" "$2" <<'PY'
import mmap, sys
src, clip = sys.argv[1], sys.argv[2]
with open(clip, "rb") as f:
    data = f.read()
probe_at = min(65536, len(data) // 2)
probe = data[probe_at:probe_at + 4096]
with open(src, "rb") as f, mmap.mmap(f.fileno(), 0, access=mmap.ACCESS_READ) as m:
    at = m.find(probe)
print(at - probe_at if at >= 0 else 0)
PY
}

best() { sort -n | head -n 1; }

echo "load: $(cut -d' ' -f1-3 /proc/loadavg)"
printf '%-5s %-8s %9s %9s %10s\n' format tool seconds cpu_s peak_MiB
summary=()
for kind in wav mp3 aac; do
  case $kind in
    wav) src=$WAV ;;
    mp3) src=$MP3 ;;
    aac) src=$AAC ;;
  esac
  cat "$src" >/dev/null
  ours=() ffm=() dds=() ours_cpu=() ffm_cpu=() dd_cpu=() ours_rss=0 ffm_rss=0
  for _ in $(seq "$RUNS"); do
    rm -f "$WORK/clip.$kind" "$WORK/ffmpeg.$kind" "$WORK/dd.$kind"
    sync
    read -r t m c < <(timed "$CUT" "$src" "$WORK/clip.$kind" $START_MS $END_MS)
    ours+=("$t"); ours_cpu+=("$c"); [ "$m" -gt "$ours_rss" ] && ours_rss=$m
    sync
    read -r t m c < <(timed ffmpeg -nostdin -v error -y -ss 1200 -to 2400 -i "$src" -c copy \
      "$WORK/ffmpeg.$kind")
    ffm+=("$t"); ffm_cpu+=("$c"); [ "$m" -gt "$ffm_rss" ] && ffm_rss=$m
    size=$(stat -c %s "$WORK/clip.$kind")
    offset=$(copied_offset "$src" "$WORK/clip.$kind")
    sync
    read -r t m c < <(timed dd if="$src" of="$WORK/dd.$kind" bs=4M iflag=skip_bytes,count_bytes \
      skip="$offset" count="$size" status=none)
    dds+=("$t"); dd_cpu+=("$c")
  done
  t_ours=$(printf '%s\n' "${ours[@]}" | best)
  t_ffm=$(printf '%s\n' "${ffm[@]}" | best)
  t_dd=$(printf '%s\n' "${dds[@]}" | best)
  c_ours=$(printf '%s\n' "${ours_cpu[@]}" | best)
  c_ffm=$(printf '%s\n' "${ffm_cpu[@]}" | best)
  c_dd=$(printf '%s\n' "${dd_cpu[@]}" | best)
  printf '%-5s %-8s %9.3f %9.2f %10.1f\n' "$kind" trimlet "$t_ours" "$c_ours" \
    "$(awk "BEGIN{print $ours_rss/1024}")"
  printf '%-5s %-8s %9.3f %9.2f %10.1f\n' "$kind" ffmpeg "$t_ffm" "$c_ffm" \
    "$(awk "BEGIN{print $ffm_rss/1024}")"
  printf '%-5s %-8s %9.3f %9.2f %10s\n' "$kind" dd "$t_dd" "$c_dd" -
  summary+=("$(awk -v k="$kind" -v o="$t_ours" -v f="$t_ffm" -v d="$t_dd" -v s="$size" 'BEGIN {
    printf "%-5s clip %.1f MiB: ffmpeg/trimlet %.1fx, trimlet/dd %.2fx", k, s / 1048576, f / o, o / d }')")
done
echo
printf '%s\n' "${summary[@]}"
