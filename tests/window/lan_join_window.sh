#!/bin/sh
# Joining from the main menu in a real window under Xvfb: a headless host waits for a guest; in a
# window game of one's own the menu offers "JOIN A GAME ON THIS NETWORK", J lists the host found on
# this machine, Enter chooses it: the window's program ends (code 0, its recording kept whole) and
# a fresh copy joins the host as its guest (a window titled GUEST, the host's "Connection lost"
# once that copy is stopped).
# Usage (under xvfb-run): lan_join_window.sh GAME_BINARY GRAPHICS_DIR
set -u
game=$1 graphics=$2
dir=$(mktemp -d /tmp/quellmar-lan-join-XXXXXX)
host_pid= player_pid= guest_pid=
# The copy the player's program starts is found by its own program's path, unique to this run.
copies() { pgrep -f "^$dir/player/quellmar --join" 2>/dev/null; }
trap 'kill $host_pid $player_pid $guest_pid $(copies) 2>/dev/null; rm -rf "$dir"' EXIT
export ASAN_OPTIONS=detect_leaks=0 SDL_AUDIODRIVER=dummy
port=$((30000 + $$ % 20000))
search_port=$((port + 1))

fail() {
  echo "FAIL: $*"
  for side in host player; do echo "--- $side"; cat "$dir/$side/err.txt" "$dir/$side/out.txt" 2>/dev/null | tail -5; done
  echo "--- windows:"
  for w in $(xdotool search --name Quellmar 2>/dev/null); do xdotool getwindowname "$w" 2>/dev/null; done
  echo "--- copies started: $(copies | tr '\n' ' ')"
  exit 1
}
tap() { xdotool keydown "$1"; sleep 0.08; xdotool keyup "$1"; }

for side in host player; do
  mkdir -p "$dir/$side/data"
  ln -s "$graphics" "$dir/$side/Graphics"
  printf '0\n0\n' > "$dir/$side/data/setup.dat"
  ln "$game" "$dir/$side/quellmar" 2>/dev/null || cp "$game" "$dir/$side/quellmar"
done

cd "$dir/host" && ./quellmar --headless --seed 5 --host "$port" --discovery-port "$search_port" \
  --quit-after 60 > out.txt 2> err.txt &
host_pid=$!
cd "$dir/player" && ./quellmar --discovery-port "$search_port" --record game.rec --quit-after 120 \
  > out.txt 2> err.txt &
player_pid=$!
cd "$dir" || exit 1
win=$(timeout 60 xdotool search --sync --name '^Quellmar$' | head -n 1)
[ -n "$win" ] || fail "no window"
# The menu is up once the program clock passes the logo (the recording has a line every second).
for i in $(seq 1 600); do
  ms=$(tail -n 1 player/game.rec 2>/dev/null | cut -d' ' -f1)
  case $ms in '' | *[!0-9]*) ms=0 ;; esac
  [ "$ms" -ge 12000 ] && break
  sleep 0.1
done
[ "$ms" -ge 12000 ] || fail "the window's clock did not reach the menu"
xdotool windowfocus --sync "$win" 2>/dev/null || true
tap j
sleep 3  # the search takes a second
tap Down  # one host: Down stays on it
tap Return
for i in $(seq 1 300); do kill -0 "$player_pid" 2>/dev/null || break; sleep 0.1; done
kill -0 "$player_pid" 2>/dev/null && fail "the window's program did not end after the choice"
wait "$player_pid"
code=$?
[ "$code" = 0 ] || fail "the window's program ended with code $code"
# Searched again and again: a search that meets a window going away (the player's) fails.
guest_win=
for i in $(seq 1 300); do
  guest_win=$(xdotool search --name '^Quellmar.*GUEST' 2>/dev/null | head -n 1)
  [ -n "$guest_win" ] && break
  sleep 0.2
done
[ -n "$guest_win" ] || fail "no fresh copy titled GUEST"
title=$(xdotool getwindowname "$guest_win")
case $title in *"127.0.0.1:$port"*) ;; *) fail "the guest's title names another host: $title" ;; esac
guest_pid=$(xdotool getwindowpid "$guest_win")
sleep 2
kill "$guest_pid"
wait "$host_pid"
code=$?
host_pid=
[ "$code" = 0 ] || fail "the host ended with code $code"
grep -q "Connection lost" host/err.txt || fail "the host never played with the guest"
# The window's recording holds the J and plays back to its end.
grep -q "down J" player/game.rec || fail "the recording lacks the J"
(cd player && ./quellmar --headless --play game.rec > replay.txt 2>&1) || fail "the recording does not play back"
echo "joined from the menu: $title"
