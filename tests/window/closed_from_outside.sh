#!/bin/sh
# The window destroyed from outside ("xdotool windowclose", as a crashed window manager or a
# tool may do) ends the game like a close: the normal shutdown and exit code 0, long before the
# time limit. The game it played is kept in the data folder given (data/last.rec is there).
# Run under xvfb-run in the game folder: closed_from_outside.sh GAME_BINARY
set -u
out=$(mktemp) err=$(mktemp) data=$(mktemp -d)
trap 'rm -rf "$out" "$err" "$data"' EXIT
"$1" --seed 1 --quit-after 60 --stats --data-dir "$data" > "$out" 2> "$err" &
pid=$!
wid=$(timeout 30 xdotool search --sync --name '^Quellmar$' | head -n 1)
if [ -z "$wid" ]; then
  echo "the window never appeared"; kill "$pid"; exit 1
fi
sleep 2
xdotool windowclose "$wid"
wait "$pid"
code=$?
clock=$(sed -n 's/.*clock=\([0-9.]*\).*/\1/p' "$out")
echo "exit code $code, program clock ${clock:-none}"
cat "$err"
[ "$code" -eq 0 ] || exit 1
# Ended by the close, not by the time limit.
awk -v c="${clock:-99}" 'BEGIN { exit !(c < 50) }'
# The window game's recording, in the data folder given, up to the close.
grep -Eq '^[0-9.]+ (exit|end)$' "$data/last.rec" || { echo "no recording of the game in the data folder"; exit 1; }
