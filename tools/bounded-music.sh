#!/bin/sh
# The player's own music files, hostile ones, decoded in bounded memory and time: a 15-minute FLAC
# at 192 kHz and a 1 GB WAV (sparse) in place of the battle music. For each: the whole game's
# peak memory (max RSS from /usr/bin/time -v), its wall time and its line about the file; then,
# under Xvfb when it is there, a window game with the file, whose --stats line gives the longest
# gap between frames (the window answering throughout).
#   tools/bounded-music.sh GAME_BINARY [FOLDER]
# FOLDER keeps the made files between runs (sox makes the FLAC, which takes a few minutes).
set -eu
game=$(readlink -f "$1")
files=${2:-$(mktemp -d)}
mkdir -p "$files"
if [ ! -f "$files/battle.flac" ]; then
  sox -n -r 192000 -c 2 -b 16 "$files/battle.flac" trim 0 900
fi
if [ ! -f "$files/battle.wav" ]; then
  # A header claiming 1 GB of 48 kHz 16-bit stereo, and a sparse body of silence.
  python3 -c '
import os, struct, sys
n = 1 << 30
h = b"RIFF" + struct.pack("<I", 36 + n) + b"WAVEfmt " + struct.pack("<IHHIIHH", 16, 1, 2, 48000, 192000, 4, 16)
open(sys.argv[1], "wb").write(h + b"data" + struct.pack("<I", n))
os.truncate(sys.argv[1], 44 + n)' "$files/battle.wav"
fi
run=$(mktemp -d)
trap 'rm -rf "$run"' EXIT
ln -s "$(dirname "$game")/Graphics" "$run/Graphics"
mkdir -p "$run/data" "$run/Sound"
printf '0\n0\n' > "$run/data/setup.dat"
for music in battle.flac battle.wav; do
  rm -f "$run"/Sound/*
  ln -s "$files/$music" "$run/Sound/$music"
  echo "== $music ($(du -h --apparent-size "$files/$music" | cut -f1) apparent)"
  (cd "$run" && /usr/bin/time -v "$game" --headless --seed 1 --quit-after 5 --audio-out /dev/null) \
    > "$run/out.txt" 2> "$run/err.txt" || true
  grep -E 'quellmar:|Maximum resident|Elapsed \(wall' "$run/err.txt"
  if command -v xvfb-run > /dev/null; then
    (cd "$run" && SDL_AUDIODRIVER=dummy xvfb-run -a /usr/bin/time -v "$game" --window --seed 1 --quit-after 8 --stats) \
      > "$run/out.txt" 2> "$run/err.txt" || true
    echo "window: $(grep -o 'gap=[0-9.]*' "$run/out.txt") $(grep -E 'Maximum resident' "$run/err.txt" | tr -s ' \t' ' ')"
  fi
done
