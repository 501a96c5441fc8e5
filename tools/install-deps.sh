#!/bin/sh
# Installs the Debian packages the build needs, only those that are missing.
# Usage: tools/install-deps.sh [extra packages...]
set -e
packages="g++ cmake make pkg-config libsdl2-dev libsndfile1-dev libenet-dev libgtest-dev libbenchmark-dev $*"
missing=""
for p in $packages; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing="$missing $p"
done
[ -z "$missing" ] && exit 0
echo "Installing:$missing"
if [ "$(id -u)" = 0 ]; then sudo=""; else sudo="sudo"; fi
$sudo apt-get update
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y $missing
