#!/bin/sh
# Runs every fuzz target for SECONDS each (default 60) on a corpus seeded from our own art and
# examples; prints executions and coverage per target. Fails on any crash or sanitizer report.
# Usage: tools/run-fuzz.sh BUILD_DIR [SECONDS]
set -e
build=$1
seconds=${2:-60}
art=$build/game/Graphics
[ -d "$art" ] || art=build/game/Graphics
[ -d "$art" ] || art=build-test/game/Graphics
corpus=$build/corpus
seed() {  # seed TARGET FILES...
  target=$1; shift
  mkdir -p "$corpus/$target"
  for f in "$@"; do [ -f "$f" ] && cp "$f" "$corpus/$target/" || true; done
}
seed sheet_fuzz "$art"/*.spr "$art"/*.fnt
seed picture_fuzz "$art"/*.BGR "$art"/*.BMP
seed palette_fuzz "$art"/*.pal
mkdir -p "$corpus/settings_fuzz" "$corpus/key_script_fuzz" "$corpus/command_line_fuzz" "$corpus/hs_fuzz"
printf '0\n0\n' > "$corpus/settings_fuzz/window"
printf '1,0' > "$corpus/settings_fuzz/full"
printf '# menu\n1500 down Enter\n1600 up Enter\n9000 type ALICE\n9100 down f1\n' > "$corpus/key_script_fuzz/basic"
printf -- '--headless\0--seed\0001\0--quit-after\0002.5\0--stats' > "$corpus/command_line_fuzz/basic"
mkdir -p "$corpus/controls_fuzz"
printf '# keys\nplayer1_fire = Space\nplayer2_left = keypad4\npad1 = 2\n' > "$corpus/controls_fuzz/moved"
printf 'player1_fire = Q\n' > "$corpus/controls_fuzz/double"
# High-score tables written by the game's own writer.
"$build/fuzz/fuzz-seeds" "$corpus" || { echo "fuzz-seeds failed"; exit 1; }
# Snapshot lines of a short two-player story game, written by the game itself.
mkdir -p "$corpus/snapshot_fuzz"
if [ -x "$build/game/quellmar" ] && [ ! -f "$corpus/snapshot_fuzz/frame300" ]; then
  printf '12000 down Enter\n12100 up Enter\n14500 down Down\n14600 up Down\n15000 down Enter\n15100 up Enter\n' \
    > "$build/snapshot-keys.txt"
  (cd "$build/game" && ASAN_OPTIONS=detect_leaks=0 ./quellmar --headless --seed 3 --autopilot \
     --script ../snapshot-keys.txt --snapshot ../snapshot-seed.jsonl --quit-after 40 > /dev/null) &&
  for n in 1 100 300; do sed -n "${n}p" "$build/snapshot-seed.jsonl" > "$corpus/snapshot_fuzz/frame$n"; done
fi
# A recording of a short story game with typed keys, written by the game itself.
mkdir -p "$corpus/recording_fuzz"
if [ -x "$build/game/quellmar" ] && [ ! -f "$corpus/recording_fuzz/story" ]; then
  printf '12000 down Enter\n12100 up Enter\n14500 down Enter\n14600 up Enter\n16000 type A B\n17000 down Esc\n17050 up Esc\n' \
    > "$build/recording-keys.txt"
  (cd "$build/game" && ASAN_OPTIONS=detect_leaks=0 ./quellmar --headless --seed 3 \
     --script ../recording-keys.txt --record ../recording-seed.rec --quit-after 20 > /dev/null) &&
  cp "$build/recording-seed.rec" "$corpus/recording_fuzz/story"
fi
status=0
for target in "$build"/fuzz/*_fuzz; do
  [ -x "$target" ] || continue
  name=$(basename "$target")
  mkdir -p "$corpus/$name" "$build/artifacts/$name"
  log="$build/$name.log"
  if "$target" -max_total_time="$seconds" -print_final_stats=1 -rss_limit_mb=2048 \
       -artifact_prefix="$build/artifacts/$name/" "$corpus/$name" > "$log" 2>&1; then
    execs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$log" | grep -o '[0-9]*$')
    cov=$(grep -o 'cov: [0-9]*' "$log" | tail -n 1 | grep -o '[0-9]*')
    echo "$name: ok, $execs executions, coverage $cov"
  else
    echo "$name: FAILED (see $log)"; tail -n 30 "$log"; status=1
  fi
done
exit $status
