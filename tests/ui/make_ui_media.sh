#!/bin/sh
# Makes the sources that the desktop front end's tests cut (run by ctest
# before them, see tests/CMakeLists.txt). Usage: make_ui_media.sh DIR
# The commands are listed in tests/data/README ("Desktop front end").
set -e
dir=$1
mkdir -p "$dir"
cd "$dir"
# Six seconds of two tones; MP3 with ID3v2 and ID3v1 tags, one without
# tags, FLAC with a Vorbis comment; a file of no audio format.
sox -n -r 44100 -c 2 -b 16 tone.wav synth 6 sine 440 sine 554 remix 1,2 gain -6
lame --quiet -b 96 --add-id3v2 --tt "Tone" --ta "Trimlet tests" --tl "Desktop" --ty 2026 \
     tone.wav tone.mp3
lame --quiet -b 96 tone.wav plain.mp3
flac -s -f -T "TITLE=Tone" -T "ARTIST=Trimlet tests" -o tone.flac tone.wav
printf 'plain text, no audio\n' > notes.txt
