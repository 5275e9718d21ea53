#!/bin/sh
# Prepares the wine prefix ($WINEPREFIX) for the UI test program; run by
# ctest before it (see tests/CMakeLists.txt). Usage: prepare_wine_prefix.sh WINE
#  - The windows of the test program and of the program it starts
#    (Trimlet.exe) are unmanaged: with no window manager (Xvfb), wine waits
#    two seconds each time it hides a window that it leaves to the window
#    manager.
#  - wine's own fonts (Debian's fonts-wine: Tahoma, Marlett) go into the
#    prefix's Fonts folder, where this wine looks for them; without them the
#    dialogs' Tahoma falls back to a wider font and the caption buttons show
#    letters, and the screenshots show neither as Windows would.
set -e
wine=$1
# One wine start for both programs (each start of wine here takes seconds).
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
{
  echo 'REGEDIT4'
  for program in ui_tests.exe Trimlet.exe; do
    printf '\n[HKEY_CURRENT_USER\\Software\\Wine\\AppDefaults\\%s\\X11 Driver]\n' "$program"
    echo '"Managed"="N"'
  done
} > "$work/unmanaged.reg"
(cd "$work" && "$wine" reg import unmanaged.reg)
fonts=$WINEPREFIX/drive_c/windows/Fonts
mkdir -p "$fonts"
for font in /usr/share/wine/fonts/*.ttf; do
  if [ -e "$font" ]; then cp -u "$font" "$fonts/"; fi
done
