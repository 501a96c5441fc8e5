#!/bin/sh
# make install and make uninstall.
#
#   tools/install-tree.sh install BUILD PREFIX DESTDIR MANIFEST
#   tools/install-tree.sh uninstall MANIFEST
#
# install runs `cmake --install BUILD` into DESTDIR/PREFIX (DESTDIR may be empty) and adds to
# MANIFEST every file it put down ("file PATH") and every folder it had to make ("dir PATH").
# uninstall removes exactly those: the files, then the folders that are empty once they are gone;
# a folder that existed before the install, or that holds something else now, stays. The manifest
# goes last, once everything in it is gone.
set -eu

die() { echo "install-tree: $*" >&2; exit 2; }

case "${1:-}" in
install)
  [ $# -eq 5 ] || die "usage: install-tree.sh install BUILD PREFIX DESTDIR MANIFEST"
  build=$2 prefix=$3 destdir=$4 manifest=$5
  case "$prefix" in /*) ;; *) die "PREFIX must be an absolute path: $prefix" ;; esac
  case "$destdir" in ""|/*) ;; *) die "DESTDIR must be an absolute path: $destdir" ;; esac
  # The tree is laid out once in a scratch folder first, to learn which folders the real install
  # will have to make.
  stage=$(mktemp -d)
  trap 'rm -rf "$stage"' EXIT
  DESTDIR=$stage cmake --install "$build" --prefix "$prefix" >/dev/null
  new=$(mktemp)
  trap 'rm -rf "$stage" "$new"' EXIT
  (cd "$stage" && find . -mindepth 1 -type d | sort) | while IFS= read -r d; do
    target=$destdir${d#.}
    [ -e "$target" ] || printf 'dir %s\n' "$target"
  done >"$new"
  (cd "$stage" && find . ! -type d | sort) | while IFS= read -r f; do
    printf 'file %s\n' "$destdir${f#.}"
  done >>"$new"
  DESTDIR=$destdir cmake --install "$build" --prefix "$prefix"
  # An earlier install's lines stay, so two installs are undone by one uninstall.
  [ -f "$manifest" ] && cat "$manifest" >>"$new"
  sort -u "$new" >"$manifest"
  echo "install-tree: what was installed is listed in $manifest (make uninstall removes it)"
  ;;
uninstall)
  [ $# -eq 2 ] || die "usage: install-tree.sh uninstall MANIFEST"
  manifest=$2
  [ -f "$manifest" ] || die "no install manifest at $manifest: nothing was installed from this build folder"
  sed -n 's/^file //p' "$manifest" | while IFS= read -r f; do
    if [ -f "$f" ] || [ -L "$f" ]; then rm -f "$f" && echo "removed $f"; fi
  done
  # Deepest folders first, each only if nothing else lives in it.
  sed -n 's/^dir //p' "$manifest" | sort -r | while IFS= read -r d; do
    if [ -d "$d" ]; then
      rmdir "$d" 2>/dev/null && echo "removed $d/" || echo "kept $d/ (it holds other files)"
    fi
  done
  left=$(sed -n 's/^file //p' "$manifest" | while IFS= read -r f; do
    if [ -e "$f" ] || [ -L "$f" ]; then echo "$f"; fi
  done)
  [ -z "$left" ] || die "could not remove (the manifest $manifest is kept): $left"
  rm -f "$manifest"
  ;;
*)
  die "usage: install-tree.sh install BUILD PREFIX DESTDIR MANIFEST | uninstall MANIFEST"
  ;;
esac
