#!/bin/sh
# Duels in two real windows (real clocks) through quellmar-relay, four bad networks at once under
# one X server, each side with --stats and --trace:
#   jitter    50 ms each way and a jitter of 0-20 ms (later datagrams overtake)
#   loss      50 ms each way, 5 % of the datagrams lost
#   heavy     50 ms each way, 20 % lost
#   blackout  50 ms each way, and during play nothing passes for 2 s
# The keys come from the same scripts in every case, so every trace, both sides of every case, is
# the same game line for line. The waits the --stats line counts are checked against what each
# network allows; a figure a loaded machine cannot promise (its frames come late for reasons of
# its own) is checked against a looser bound and printed. FIGURES_ONLY=1 prints the figures and
# checks only the games; CASES="heavy heavy2" runs other cases (by hand); KEEP=1 keeps the folders.
# Usage (under xvfb-run): relay_figures_window.sh GAME_BINARY GRAPHICS_DIR RELAY_BINARY
set -u
game=$1 graphics=$(cd "$2" && pwd) relay=$3
dir=$(mktemp -d /tmp/quellmar-relay-figures-XXXXXX)
trap 'kill $(cat "$dir"/*/*/pid "$dir"/*/relay.pid 2>/dev/null) 2>/dev/null; [ -n "${KEEP:-}" ] || rm -rf "$dir"' EXIT
export ASAN_OPTIONS=detect_leaks=0 SDL_AUDIODRIVER=dummy
port=$((40000 + $$ % 3000 * 8))
quit=32
failed=0

fail() {
  echo "FAIL: $*"
  failed=1
}

# The duel of the network play tests: the host chooses it in the menus, then both fly and fire.
host_keys='10000 down Down
10100 up Down
10500 down Enter
10600 up Enter
13000 down Up
14000 down Enter
15500 up Up
16000 down Left
17200 up Left
19000 up Enter
20000 down Right
20400 up Right
21000 down Enter
24000 up Enter
25000 down Up
27000 up Up'
guest_keys='12000 down Up
13000 down Enter
14000 up Up
14000 down Right
14800 up Right
16000 up Enter
18000 down Left
19500 up Left
20000 down Enter
23000 up Enter
24000 down Down
25500 up Down
26000 down Enter
28000 up Enter'

# start CASE RELAY_OPTIONS...: the relay, the host, and half a second later the guest through it.
start() {
  name=$1
  shift
  host_port=$port relay_port=$((port + 1))
  port=$((port + 2))
  for side in host guest; do
    mkdir -p "$dir/$name/$side/data"
    ln -s "$graphics" "$dir/$name/$side/Graphics"
    printf '0\n0\n' > "$dir/$name/$side/data/setup.dat"
    ln "$game" "$dir/$name/$side/quellmar" 2>/dev/null || cp "$game" "$dir/$name/$side/quellmar"
  done
  echo "$host_keys" > "$dir/$name/host/keys.txt"
  echo "$guest_keys" > "$dir/$name/guest/keys.txt"
  "$relay" $relay_port $host_port "$@" > "$dir/$name/relay.txt" 2>&1 &
  echo $! > "$dir/$name/relay.pid"
  play "$name/host" --seed 5 --host $host_port
}
# play FOLDER OPTIONS...: a copy of the game there, in the background; its exit code in FOLDER/rc.
play() {
  folder=$dir/$1
  shift
  (cd "$folder" || exit
    ./quellmar "$@" --script keys.txt --trace trace.jsonl --stats --quit-after $quit > out.txt 2> err.txt &
    echo $! > pid
    wait $!
    echo $? > rc) &
}

# The relay's options for each case. The blackout begins 18 s after the guest's first datagram (the
# program clocks start about then): the duel is in play from about 11 s.
faults() {
  case $1 in
    jitter) echo --delay 50 --jitter 20 ;;
    loss) echo --delay 50 --loss 0.05 ;;
    heavy*) echo --delay 50 --loss 0.20 ;;
    blackout) echo --delay 50 --blackout-at 18 --blackout-for 2 ;;
  esac
}
cases=${CASES:-jitter loss heavy blackout}  # another list (heavy2, heavy3...) for runs by hand
first_port=$port seed=7
for name in $cases; do
  # shellcheck disable=SC2046
  start $name $(faults $name) --seed $seed
  seed=$((seed + 1))
done
sleep 0.5
p=$first_port
for name in $cases; do
  play $name/guest --join 127.0.0.1:$((p + 1))
  p=$((p + 2))
done

# Every game ends by itself at --quit-after (a game lost to the network ends no later).
for i in $(seq 1 1500); do
  done_games=$(ls "$dir"/*/*/rc 2>/dev/null | wc -l)
  [ "$done_games" -ge $((2 * $(echo $cases | wc -w))) ] && break
  sleep 0.1
done
for game in "$dir"/*/*/pid; do
  [ -f "${game%pid}rc" ] || { kill "$(cat "$game")" 2>/dev/null && fail "${game%/pid} did not end by itself"; }
done
for name in $cases; do kill "$(cat "$dir/$name/relay.pid")" 2>/dev/null; done
wait

# field CASE SIDE NAME: a figure of that side's --stats line, without its unit.
field() { tr ' ' '\n' < "$dir/$1/$2/out.txt" | sed -n "s/^$3=\([0-9.]*\).*/\1/p" | tail -n 1; }
# at_most VALUE LIMIT: true when VALUE <= LIMIT (decimals).
at_most() { awk -v v="$1" -v l="$2" 'BEGIN { exit !(v != "" && v + 0 <= l + 0) }'; }
# check CASE SIDE NAME LIMIT WHAT
check() {
  value=$(field "$1" "$2" "$3")
  at_most "$value" "$4" || fail "$1, $2: $3=$value, more than $4 ($5)"
}

reference=
for name in $cases; do
  for side in host guest; do
    rc=$(cat "$dir/$name/$side/rc" 2>/dev/null)
    [ "$rc" = 0 ] || fail "$name: the $side ended with '${rc:-nothing}': $(tail -n 2 "$dir/$name/$side/err.txt")"
    echo "$name $side:$(tail -n 1 "$dir/$name/$side/out.txt" | tr ' ' '\n' | grep '^net_' | tr '\n' ' ' |
      sed 's/^/ /')"
  done
  echo "$name relay: $(cat "$dir/$name/relay.txt")"
  lines=$(wc -l < "$dir/$name/host/trace.jsonl" 2>/dev/null || echo 0)
  [ "$lines" -gt 300 ] || fail "$name: the host's trace has $lines lines, the duel was not played"
  cmp -s "$dir/$name/host/trace.jsonl" "$dir/$name/guest/trace.jsonl" || fail "$name: the two sides' traces differ"
  if [ -z "$reference" ]; then
    reference=$dir/$name/host/trace.jsonl first=$name
  else
    cmp -s "$reference" "$dir/$name/host/trace.jsonl" || fail "$name: another game than the $first case's"
  fi
done
[ "${FIGURES_ONLY:-0}" = 1 ] && exit $failed

# What holds however loaded the machine: the delay the host chooses for play, and the blackout's
# freeze, seen once at least and no longer than the blackout (the side plays on through the first
# quarter second of it, and the keys sent again after it come within a frame).
for side in host guest; do
  # 100 ms round trip and 20 ms jitter: two frames of delay in play (60.6 ms), not the menus' four.
  check jitter $side net_play_delay 61 "play's delay, ms"
  [ "$(field blackout $side net_long_waits)" -ge 1 ] 2>/dev/null || fail "blackout, $side: no freeze seen"
  grep -q 'blacked_out=[1-9]' "$dir/blackout/relay.txt" || fail "blackout: the relay held nothing back"
  check blackout $side net_longest_wait 2000 "the longest wait, ms"
done
# What a loaded machine cannot promise: a window starved of the processor for a while waits for
# nothing but itself, and its peer for it. At rest no frame of play waits in the jitter case, the
# menus wait on a few frames only (the first frame waits for the other side's first keys, about a
# round trip), and at 5 % loss no wait is longer than about a round trip; under a load average of
# 11-14 waits of up to 1.7 s came in every case. The bounds below hold under that load, and the
# figures are printed above.
for side in host guest; do
  check jitter $side net_play_frames_waited 60 "frames of play that waited (0 at rest)"
  check jitter $side net_waited 0.10 "the share of frames that waited (under 0.03 at rest)"
  check loss $side net_longest_wait 2000 "the longest wait, ms (about 100 at rest)"
done
[ $failed = 0 ] && echo "ok: $(wc -l < "$reference") frames alike on both sides of every case"
exit $failed
