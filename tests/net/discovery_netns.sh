#!/bin/sh
# Finding a game across a real network: a host program in one network namespace and a guest in
# another, joined by a virtual Ethernet pair and nothing else, so the guest can find the host only
# by its broadcast. The guest joins with --join alone; both play the same duel (equal traces).
# Skipped (exit 77) where namespaces cannot be made (not root, no ip command).
# usage: discovery_netns.sh GAME_BINARY ART_FOLDER
set -u
binary=$1
art=$2
command -v ip >/dev/null 2>&1 || { echo "no ip command: skipped"; exit 77; }
tag=qd$$
host_ns=${tag}h
guest_ns=${tag}g
tmp=$(mktemp -d)
cleanup() {
  ip netns del "$host_ns" 2>/dev/null
  ip netns del "$guest_ns" 2>/dev/null
  rm -rf "$tmp"
}
trap cleanup EXIT
skip() { echo "cannot make two network namespaces joined by a veth pair ($1): skipped"; exit 77; }
ip netns add "$host_ns" 2>/dev/null || skip "ip netns add; needs root"
ip netns add "$guest_ns" 2>/dev/null || skip "ip netns add"
ip link add "${tag}a" type veth peer name "${tag}b" 2>/dev/null || skip "ip link add veth"
ip link set "${tag}a" netns "$host_ns" && ip link set "${tag}b" netns "$guest_ns" || skip "ip link set netns"
ip -n "$host_ns" addr add 10.213.7.1/24 broadcast 10.213.7.255 dev "${tag}a" || exit 1
ip -n "$guest_ns" addr add 10.213.7.2/24 broadcast 10.213.7.255 dev "${tag}b" || exit 1
for ns in "$host_ns" "$guest_ns"; do ip -n "$ns" link set lo up || exit 1; done
ip -n "$host_ns" link set "${tag}a" up && ip -n "$guest_ns" link set "${tag}b" up || exit 1

# A game folder each: the program beside its art.
for side in host guest; do
  mkdir -p "$tmp/$side/data"
  ln "$binary" "$tmp/$side/quellmar" 2>/dev/null || cp "$binary" "$tmp/$side/quellmar" || exit 1
  ln -s "$art" "$tmp/$side/Graphics"
done
# The host leads the menu into a duel and flies a little.
printf '10000 down Down\n10100 up Down\n10500 down Enter\n10600 up Enter\n12000 down Up\n' > "$tmp/host/keys.txt"

(cd "$tmp/host" && ip netns exec "$host_ns" ./quellmar --headless --seed 5 --host --script keys.txt \
  --trace trace.jsonl --quit-after 14 > out.txt 2> err.txt; echo $? > "$tmp/host/code")  &
# The guest searches (a second each time) until the host answers.
found=no
for attempt in $(seq 1 30); do
  (cd "$tmp/guest" && ip netns exec "$guest_ns" ./quellmar --headless --join --trace trace.jsonl \
    --quit-after 14 > out.txt 2> err.txt)
  code=$?
  if grep -q "no game found" "$tmp/guest/err.txt"; then continue; fi
  found=yes
  break
done
wait
fail() { echo "FAILED: $1"; echo "host:"; cat "$tmp/host/err.txt"; echo "guest:"; cat "$tmp/guest/err.txt"; exit 1; }
[ "$found" = yes ] || fail "the guest never found the host"
[ "$code" = 0 ] || fail "the guest ended with code $code"
[ "$(cat "$tmp/host/code")" = 0 ] || fail "the host ended with code $(cat "$tmp/host/code")"
grep -q "found a game on this network: .* at 10.213.7.1:27960, joining it" "$tmp/guest/err.txt" ||
  fail "the guest did not find the host at 10.213.7.1:27960"
[ -s "$tmp/host/trace.jsonl" ] || fail "the host played no frame"
cmp "$tmp/host/trace.jsonl" "$tmp/guest/trace.jsonl" || fail "the two sides' traces differ"
echo "found across namespaces after $attempt search(es); $(wc -l < "$tmp/host/trace.jsonl") frames alike"
