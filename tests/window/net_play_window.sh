#!/bin/sh
# Network play in two real windows under one Xvfb: a host and a guest on 127.0.0.1, keys sent to
# each window through the X server with xdotool. The host chooses a two-player story game; the
# pilot flies both ships (a stage takes a while) while the guest's own arrows and Enter steer
# player 2 on top. Both sides must play the same game: the same trace line for line, through
# stage 1 into stage 2, and the guest's keys recorded on both sides as player 2's.
# Usage (under xvfb-run): net_play_window.sh GAME_BINARY GRAPHICS_DIR
set -u
game=$1 graphics=$2
dir=$(mktemp -d /tmp/quellmar-net-window-XXXXXX)
host_pid= guest_pid=
trap 'kill $host_pid $guest_pid 2>/dev/null; rm -rf "$dir"' EXIT
export ASAN_OPTIONS=detect_leaks=0 SDL_AUDIODRIVER=dummy
port=$((30000 + $$ % 20000))
# Stage 1 takes the pilot about 135-150 s (the guest's keys land at other moments in every run and
# change the game a little): 200 s leaves room for the shop and the start of stage 2.
quit=200

fail() {
  echo "FAIL: $*"
  for side in host guest; do echo "--- $side"; cat "$dir/$side/err.txt" "$dir/$side/out.txt" 2>/dev/null | tail -5; done
  exit 1
}
tap() { xdotool keydown "$1"; sleep "${2:-0.08}"; xdotool keyup "$1"; }

for side in host guest; do
  mkdir -p "$dir/$side/data"
  ln -s "$graphics" "$dir/$side/Graphics"
  printf '0\n0\n' > "$dir/$side/data/setup.dat"
  # Each side's program beside its art, as in a build folder: it keeps its data/ beside itself.
  ln "$game" "$dir/$side/quellmar" 2>/dev/null || cp "$game" "$dir/$side/quellmar"
done

cd "$dir/host" && ./quellmar --seed 21 --host "$port" --autopilot --invulnerable --record game.rec \
  --trace trace.jsonl --stats --quit-after $quit > out.txt 2> err.txt &
host_pid=$!
sleep 0.5
cd "$dir/guest" && ./quellmar --join "127.0.0.1:$port" --record game.rec --trace trace.jsonl --stats --quit-after $quit \
  > out.txt 2> err.txt &
guest_pid=$!
cd "$dir" || exit 1

host_win=$(timeout 60 xdotool search --sync --name '^Quellmar.*HOST' | head -n 1)
guest_win=$(timeout 60 xdotool search --sync --name '^Quellmar.*GUEST' | head -n 1)
[ -n "$host_win" ] || fail "no host window titled HOST"
[ -n "$guest_win" ] || fail "no guest window titled GUEST"

# The host's program clock, from its recording (a line at least every game second).
wait_clock() {
  for i in $(seq 1 1200); do
    ms=$(tail -n 1 host/game.rec 2>/dev/null | cut -d' ' -f1 | cut -d. -f1)
    case $ms in '' | *[!0-9]*) ms=0 ;; esac
    [ "$ms" -ge $(($1 * 1000)) ] && return 0
    sleep 0.1
  done
  fail "the host's clock did not reach $1 s"
}

# The guest's Esc only asks the host to pause, which nothing does in the menus. It is tapped in
# the main menu: tapped later, a slow machine could deliver it once play has begun, and the pause
# prompt it opens has no one to answer it here (the headless NetPlay test taps it in the intro).
xdotool windowfocus --sync "$guest_win" 2>/dev/null || true
wait_clock 9
tap Escape 0.08
# The host leads the menus: story game, two players. The guest's window takes the focus before
# play starts (in menus a lost focus pauses nothing).
wait_clock 10
xdotool windowfocus --sync "$host_win" 2>/dev/null || true
wait_clock 12
tap Return
wait_clock 14
tap Down
wait_clock 15
tap Return
wait_clock 16
xdotool windowfocus --sync "$guest_win" 2>/dev/null || true
wait_clock 30
# The guest steers player 2 with its arrows and fires with Enter.
for n in 1 2 3 4 5 6; do
  tap Left 0.3
  tap Return 0.1
  tap Right 0.2
  tap Up 0.4
  sleep 0.5
done

wait "$host_pid" || fail "the host ended with $?"
host_pid=
wait "$guest_pid" || fail "the guest ended with $?"
guest_pid=
echo "host:  $(cat host/out.txt | tail -n 1)"
echo "guest: $(cat guest/out.txt | tail -n 1)"
[ -s host/trace.jsonl ] || fail "no trace"
cmp -s host/trace.jsonl guest/trace.jsonl || fail "the two sides' traces differ"
grep -q '"stage": 2' host/trace.jsonl ||
  fail "stage 1 was not played through; the last frame: $(tail -n 1 host/trace.jsonl | cut -c1-120);" \
    "the host's last keys: $(grep -E ' (down|up) ' host/game.rec | tail -n 4 | tr '\n' ' ')"
# The guest's arrows reached the game as player 2's keys, on both sides.
for side in host guest; do
  grep -q ' down S$' "$side/game.rec" || fail "the guest's Left is not player 2's S on the $side"
  grep -q ' down Q$' "$side/game.rec" || fail "the guest's Enter is not player 2's Q on the $side"
done
echo "ok: $(wc -l < host/trace.jsonl) frames alike on both sides"
