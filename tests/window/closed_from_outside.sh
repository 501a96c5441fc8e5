#!/bin/sh
# The window destroyed from outside ("xdotool windowclose", as a crashed window manager or a
# tool may do) ends the game like a close: the normal shutdown and exit code 0, long before the
# time limit. Run under xvfb-run in the game folder: closed_from_outside.sh GAME_BINARY
set -u
out=$(mktemp) err=$(mktemp)
trap 'rm -f "$out" "$err"' EXIT
"$1" --seed 1 --quit-after 60 --stats > "$out" 2> "$err" &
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
