#!/bin/sh
# Installs the Debian packages the game's build needs (the compiler, CMake, SDL2, libsndfile,
# ENet), and the extra ones named, only those that are missing.
# Usage: tools/install-deps.sh [extra packages...]
set -e
packages="g++ cmake make pkg-config libsdl2-dev libsndfile1-dev libenet-dev $*"
missing=""
for p in $packages; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing="$missing $p"
done
[ -z "$missing" ] && exit 0
echo "Installing:$missing"
if [ "$(id -u)" = 0 ]; then sudo=""; else sudo="sudo"; fi
$sudo apt-get update
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y $missing
