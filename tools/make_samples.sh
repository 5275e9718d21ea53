#!/usr/bin/env bash
# Makes samples/: one short file per format from synthesized tones (sox),
# encoded by the machine's encoders and by our RealAudio generator.
#   tools/make_samples.sh [BUILD_DIR]   (BUILD_DIR holds tools/make_real_audio)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-out/release}
out=samples
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
mkdir -p "$out"

# Ten seconds of two tones, a little apart, so a cut is easy to hear.
sox -n -r 44100 -c 2 -b 16 "$out/tone.wav" synth 10 sine 440 sine 554 remix 1,2 gain -6
lame --quiet -b 96 --add-id3v2 --tt "Tone" --ta "Trimlet samples" --tl "Samples" \
     --ty 2026 "$out/tone.wav" "$out/tone.mp3"
ffmpeg -v error -y -i "$out/tone.wav" -c:a aac -b:a 96k -f adts "$out/tone.aac"
flac -s -f -S 2s -T "TITLE=Tone" -T "ARTIST=Trimlet samples" -o "$out/tone.flac" "$out/tone.wav"
ffmpeg -v error -y -f lavfi -i "sine=frequency=440:duration=10" -ar 8000 -ac 1 \
       -c:a real_144 -map 0:a -f data "$tmp/frames.bin"
"$build/tools/make_real_audio" v3 --frames "$tmp/frames.bin" --title "Tone" \
    --author "Trimlet samples" --copyright "CC0" --comment "made by tools/make_samples.sh" \
    "$out/tone.ra"
# The WAVE sample stays short: a mono 22.05 kHz copy keeps the folder small.
sox "$out/tone.wav" -r 22050 -c 1 "$tmp/tone.wav" && mv "$tmp/tone.wav" "$out/tone.wav"
ls -l "$out"
