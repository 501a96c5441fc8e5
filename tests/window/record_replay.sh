#!/bin/sh
# A game played in the real window under Xvfb, keys sent through the X server with xdotool,
# recorded with --record and traced with --trace; the recording played back headless with --play
# and --trace must give the same trace line for line.
# Usage (under xvfb-run): record_replay.sh GAME_BINARY GRAPHICS_DIR CASE
#   one   a one-player story game with turning, thrust and fire (30 s of play)
#   two   a two-player story game, both ships flying and firing (30 s of play)
#   busy  as one, with both cores kept busy for a stretch and the game stopped outright twice
#         (the stall rule: the game slows down, the replay stays exact)
#   kill  as one, the game killed with SIGKILL in the middle of play: the recording plays back
#         up to the cut; also the last game kept in data/last.rec and data/last-1.rec
set -u
game=$1 graphics=$2 case=$3
dir=$(mktemp -d /tmp/quellmar-window-XXXXXX)
trap 'kill $busy1 $busy2 2>/dev/null; rm -rf "$dir"' EXIT
busy1= busy2=
ln -s "$graphics" "$dir/Graphics"
mkdir "$dir/data"
printf '0\n0\n' > "$dir/data/setup.dat"
# The program beside its art, as in a build folder: it keeps its data/ beside itself.
ln "$game" "$dir/quellmar" 2>/dev/null || cp "$game" "$dir/quellmar"
game=$dir/quellmar
cd "$dir" || exit 1
export ASAN_OPTIONS=detect_leaks=0

fail() { echo "FAIL ($case): $*"; exit 1; }
tap() { xdotool keydown "$1"; sleep "${2:-0.08}"; xdotool keyup "$1"; }

# The game in the window, in the background; keys go to its window once it is there.
start_game() {  # start_game QUIT_AFTER
  "$game" --seed 11 --record run.rec --trace window.jsonl --stats --quit-after "$1" > stats.txt 2> err.txt &
  pid=$!
  wid=$(xdotool search --sync --name '^Quellmar' | head -n 1)
  [ -n "$wid" ] || fail "no window"
  xdotool windowfocus --sync "$wid" 2>/dev/null || true
}

# Waits until the game's own clock reaches SECONDS: the recording's last line tells it (a line at
# least every game second), so the keys meet the same screens however slow the machine is.
wait_clock() {
  for i in $(seq 1 600); do
    ms=$(tail -n 1 run.rec 2>/dev/null | cut -d' ' -f1 | cut -d. -f1)
    case $ms in ''|*[!0-9]*) ms=0 ;; esac
    [ "$ms" -ge $(($1 * 1000)) ] && return 0
    sleep 0.1
  done
  fail "the game clock did not reach $1 s"
}

menu_to_play() {  # menu_to_play PLAYERS
  wait_clock 12               # the logo, then the main menu
  tap Return                  # story game
  wait_clock 14
  if [ "$1" = 2 ]; then tap Down; wait_clock 15; fi
  tap Return                  # one or two players
  wait_clock 17
  tap Escape                  # skip the intro
  wait_clock 19
}

fly_one() {  # fly_one SECONDS: turn, thrust, fire
  end=$(( $(date +%s) + $1 ))
  n=0
  while [ "$(date +%s)" -lt "$end" ]; do
    xdotool keydown Up; sleep 0.3
    if [ $((n % 2)) = 0 ]; then tap Left 0.2; else tap Right 0.25; fi
    tap Return 0.05; sleep 0.1; tap Return 0.1
    xdotool keyup Up; sleep 0.2
    tap Down 0.1
    n=$((n + 1))
  done
}

fly_two() {
  end=$(( $(date +%s) + $1 ))
  n=0
  while [ "$(date +%s)" -lt "$end" ]; do
    xdotool keydown Up keydown e; sleep 0.2
    xdotool keydown Left keydown f; sleep 0.2
    xdotool keydown Return keydown q; sleep 0.1
    xdotool keyup Left keyup f keyup Return keyup q
    tap s 0.15; tap Right 0.1
    xdotool keyup Up keyup e; sleep 0.2
    tap q 0.05; tap Return 0.05
    n=$((n + 1))
  done
}

# The recording played back headless; its trace against the window's.
compare() {
  "$game" --headless --play run.rec --trace replay.jsonl > replay-stats.txt 2> replay-err.txt ||
    fail "the replay ended with an error: $(cat replay-err.txt)"
  [ -s window.jsonl ] || fail "the window run wrote no trace"
  frames=$(wc -l < window.jsonl)
  if [ "${1:-}" = prefix ]; then
    whole=$(mktemp); head -n "$((frames - 1))" window.jsonl > "$whole"
    head -n "$((frames - 1))" replay.jsonl | cmp -s - "$whole" ||
      fail "the replay differs from the killed run before the cut"
    rm -f "$whole"
  else
    cmp -s window.jsonl replay.jsonl || { diff window.jsonl replay.jsonl | head -n 4; fail "the traces differ"; }
  fi
  "$game" --headless --play run.rec --trace replay2.jsonl > /dev/null 2>&1
  cmp -s replay.jsonl replay2.jsonl || fail "two replays differ"
  echo "ok ($case): $frames frames of play traced in the window, the replay's trace identical${1:+ up to the cut}; $(cat stats.txt)"
}

case $case in
  one)
    start_game 52
    menu_to_play 1
    fly_one 30
    wait $pid || fail "the window run ended with $?"
    grep -q '"player_count": 1' window.jsonl || fail "no one-player game"
    grep -q '"shots_fired": [1-9]' window.jsonl || fail "no shot fired"
    compare
    ;;
  two)
    start_game 52
    menu_to_play 2
    fly_two 30
    wait $pid || fail "the window run ended with $?"
    grep -q '"player_count": 2' window.jsonl || fail "no two-player game"
    compare
    ;;
  busy)
    start_game 52
    menu_to_play 1
    sh -c 'while :; do :; done' & busy1=$!
    sh -c 'while :; do :; done' & busy2=$!
    fly_one 8
    kill -STOP $pid; sleep 0.6; kill -CONT $pid   # a stall the clock must give up, not race after
    fly_one 6
    kill $busy1 $busy2; busy1= busy2=
    kill -STOP $pid; sleep 1; kill -CONT $pid
    fly_one 14
    wait $pid || fail "the window run ended with $?"
    grep -q 'stalls=[1-9]' stats.txt || fail "no stall seen: $(cat stats.txt)"
    compare
    ;;
  kill)
    start_game 300
    sleep 6
    kill $pid; wait $pid          # a first window run, closed: data/last.rec
    cp data/last.rec first.rec
    start_game 300
    menu_to_play 1
    fly_one 12
    kill -KILL $pid; wait $pid 2>/dev/null
    cmp -s data/last-1.rec first.rec || fail "data/last-1.rec is not the run before"
    cmp -s data/last.rec run.rec || fail "data/last.rec is not this run's recording"
    grep -q ' end$' run.rec && fail "a killed run cannot have ended its recording"
    compare prefix
    ;;
  *) fail "unknown case" ;;
esac
