#!/bin/sh
# The random-play soak: plays MINUTES of program clock through the headless game built with the
# sanitizers, from a random key script (soak-script), and fails on a crash, a sanitizer or leak
# report, an exit code other than 0, a hang (10 s of program clock without a frame shown, or the
# program not finishing in real time), a game that never played one of the two kinds, or resident
# memory that grows.
# Usage: tools/soak.sh [BUILD_DIR [MINUTES [SEED [--autopilot]]]]   (defaults: build-test 60 $SOAK_SEED or 1)
# With --autopilot the game runs with its built-in pilot and --invulnerable: the pilot flies and
# answers the screens between stages, so the games reach the later stages, the shop, the boss and
# the ending; the run then also fails if no game got past stage 1.
# SOAK_KEEP=1 keeps the run's folder (keys, trace, screenshots) even when it passes.
set -u
build=${1:-build-test}
minutes=${2:-60}
seed=${3:-${SOAK_SEED:-1}}
pilot=${4:-}
[ -z "$pilot" ] || [ "$pilot" = --autopilot ] || { echo "soak: unknown option $pilot"; exit 1; }
game=$(cd "$build/game" 2>/dev/null && pwd)/quellmar
writer=$build/soak-script
if [ ! -x "$game" ] || [ ! -x "$writer" ]; then
  echo "soak: build $build first (needs game/quellmar and soak-script)"; exit 1
fi

dir=$(mktemp -d /tmp/quellmar-soak-XXXXXX)
ln -s "$(cd "$build/game" && pwd)/Graphics" "$dir/Graphics"
mkdir -p "$dir/data"
printf '0\n0\n' > "$dir/data/setup.dat"
# The program beside its art, as in a build folder: it keeps its data/ beside itself.
ln "$game" "$dir/quellmar" 2>/dev/null || cp "$game" "$dir/quellmar"
game=$dir/quellmar
"$writer" --seed "$seed" --minutes "$minutes" $pilot > "$dir/keys.txt" 2> "$dir/writer.txt" || {
  echo "soak: soak-script failed"; cat "$dir/writer.txt"; exit 1; }
# "soak-script: ... EXIT at 3603.7 s"
exit_at=$(sed -n 's/.*EXIT at \([0-9.]*\) s.*/\1/p' "$dir/writer.txt")
quit_after=$(awk -v e="$exit_at" 'BEGIN { printf "%d", e + 120 }')
# Real time allowed: two real seconds per second of program clock, and five minutes more.
wall_limit=$(awk -v e="$exit_at" 'BEGIN { printf "%d", e * 2 + 300 }')

# A small quarantine of freed memory: the default 256 MB would fill slowly through the whole soak
# and hide the program's own resident memory under it.
export ASAN_OPTIONS="detect_leaks=1:halt_on_error=1:quarantine_size_mb=1:${ASAN_OPTIONS:-}"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1:${UBSAN_OPTIONS:-}"
echo "soak: seed $seed, $minutes minutes of program clock${pilot:+ with $pilot}, EXIT planned at ${exit_at} s, in $dir"
(cd "$dir" && exec "$game" --headless $pilot ${pilot:+--invulnerable} --seed "$seed" --script keys.txt --quit-after "$quit_after" \
   --stats --trace trace.jsonl > stats.txt 2> stderr.txt) &
pid=$!

# Watch the process: resident memory against the program clock of the last traced frame.
start=$(date +%s)
hung=0
: > "$dir/rss.txt"
running() { [ -e "/proc/$pid" ] && ! grep -q '^State:[[:space:]]*Z' "/proc/$pid/status" 2>/dev/null; }
while running; do
  rss=$(awk '/^VmRSS/ { print $2 }' "/proc/$pid/status" 2>/dev/null)
  clock=$(tail -c 4000 "$dir/trace.jsonl" 2>/dev/null | grep -o '"clock": [0-9.]*' | tail -n 1 | grep -o '[0-9.]*$')
  [ -n "$rss" ] && [ -n "$clock" ] && echo "$clock $rss" >> "$dir/rss.txt"
  if [ $(($(date +%s) - start)) -gt "$wall_limit" ]; then
    hung=1; kill -9 "$pid" 2>/dev/null; break
  fi
  sleep 0.2 2>/dev/null || sleep 1
done
wait "$pid"
rc=$?
wall=$(($(date +%s) - start))

fail() { echo "soak: FAILED: $*"; echo "soak: the run is kept in $dir"; exit 1; }
[ "$hung" = 1 ] && fail "no exit after $wall_limit s of real time (a hang)"
if [ -s "$dir/stderr.txt" ]; then
  head -n 60 "$dir/stderr.txt"
  fail "the game wrote to stderr (exit code $rc)"
fi
[ "$rc" = 0 ] || fail "exit code $rc"
stats=$(cat "$dir/stats.txt")
clock=$(echo "$stats" | sed -n 's/.*clock=\([0-9.]*\).*/\1/p')
gap=$(echo "$stats" | sed -n 's/.*gap=\([0-9.]*\).*/\1/p')
[ -n "$clock" ] && [ -n "$gap" ] || fail "no --stats line: $stats"
awk -v g="$gap" 'BEGIN { exit !(g < 10) }' || fail "no frame shown for $gap s of program clock (a hang)"
awk -v c="$clock" -v e="$exit_at" 'BEGIN { exit !(c >= e - 1) }' ||
  fail "the program ended at $clock s, before the script's EXIT at $exit_at s"
ending="by the script's EXIT"
awk -v c="$clock" -v e="$exit_at" 'BEGIN { exit !(c > e + 30) }' &&
  ending="by --quit-after (the script had lost track of the screens and missed EXIT)"

# What was played, from the trace.
story=$(grep -c '"game_mode": 1' "$dir/trace.jsonl")
duel=$(grep -c '"game_mode": 2' "$dir/trace.jsonl")
two=$(grep -c '"player_count": 2' "$dir/trace.jsonl")
stage=$(grep -o '"stage": [0-9]*' "$dir/trace.jsonl" | sort -u | grep -o '[0-9]*$' | sort -n | tail -n 1)
shots=$(ls "$dir" | grep -c '^screenshot[0-9]*\.bmp$')
table="no"
[ -f "$dir/data/hs.dat" ] && table="yes"
boss="no"  # the boss stage ends 5 frames after the boss falls, into the ending
grep '"stage": 5' "$dir/trace.jsonl" | grep -q '"exit_timer": 5' && boss="yes"
echo "soak: $stats"
echo "soak: ended $ending after $wall s of real time"
echo "soak: frames of play: $story story, $duel head-on-head, $two with two players; highest stage ${stage:-0}"
echo "soak: $shots screenshots; a high score recorded: $table; the boss destroyed: $boss"
[ "$story" -gt 0 ] && [ "$duel" -gt 0 ] || fail "the script did not play both kinds of game"
[ -z "$pilot" ] || [ "${stage:-0}" -ge 2 ] || fail "the pilot never got past stage 1"

# Resident memory after the first quarter of the run (at least a minute: by then every screen and
# table is in use and the allocator has settled) and at the end; growth beyond 2 MB and 3 % fails.
from=$(awk -v e="$exit_at" 'BEGIN { s = e / 4; if (s < 60) s = 60; print s }')
first=$(awk -v f="$from" '$1 >= f { print; exit }' "$dir/rss.txt")
last=$(tail -n 1 "$dir/rss.txt")
rss_start=$(echo "$first" | awk '{ print $2 }')
rss_end=$(echo "$last" | awk '{ print $2 }')
if [ -n "$rss_start" ] && [ -n "$rss_end" ]; then
  range=$(awk -v f="$from" '$1 >= f { if (lo == "" || $2 < lo) lo = $2; if ($2 > hi) hi = $2 }
    END { printf "%d..%d", lo, hi }' "$dir/rss.txt")
  echo "soak: resident memory ${rss_start} kB at $(echo "$first" | awk '{ printf "%d", $1 }') s," \
    "${rss_end} kB at $(echo "$last" | awk '{ printf "%d", $1 }') s (from then to the end: $range kB)"
  awk -v a="$rss_start" -v b="$rss_end" 'BEGIN { exit !(b <= a * 1.03 + 2048) }' ||
    fail "resident memory grew from $rss_start kB to $rss_end kB"
else
  echo "soak: too short to sample resident memory"
fi
cp "$dir/rss.txt" "$build/soak-rss-$minutes.txt" 2>/dev/null
if [ "${SOAK_KEEP:-0}" = 1 ]; then echo "soak: kept in $dir"; else rm -rf "$dir"; fi
echo "soak: ok"
