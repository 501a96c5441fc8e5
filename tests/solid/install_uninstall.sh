#!/bin/sh
# make install's tree and its desktop files, and make uninstall undoing exactly what it put down.
#   tests/solid/install_uninstall.sh SOURCE_DIR BUILD_DIR
# Runs the script the Makefile runs (tools/install-tree.sh) on BUILD_DIR, into scratch DESTDIRs.
set -eu
src=$1 build=$2
tree="$src/tools/install-tree.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
listing() { (cd "$1" && find . | sort); }

# 1. Into an empty DESTDIR, installed twice (a reinstall over itself), then uninstalled once:
#    the DESTDIR is left empty and the manifest is gone.
root="$work/root"
mkdir "$root"
"$tree" install "$build" /usr "$root" "$work/manifest" >"$work/log" 2>&1 || { cat "$work/log"; fail "install"; }
"$tree" install "$build" /usr "$root" "$work/manifest" >"$work/log" 2>&1 || { cat "$work/log"; fail "reinstall"; }

p="$root/usr"
for f in bin/quellmar share/quellmar/Graphics/main.spr share/applications/quellmar.desktop \
  share/metainfo/io.github.quellmar.Quellmar.metainfo.xml share/man/man6/quellmar.6 \
  share/doc/quellmar/README.md share/doc/quellmar/LICENSE; do
  [ -f "$p/$f" ] || fail "not installed: $f"
done
cmp -s "$p/share/doc/quellmar/LICENSE" "$src/LICENSE" || fail "the installed LICENSE differs"
cmp -s "$p/share/doc/quellmar/README.md" "$src/README.md" || fail "the installed README differs"
grep -q '^MIT License' "$src/LICENSE" || fail "LICENSE is not the MIT licence"

# The icon at each size: a PNG whose header gives that size.
for size in 64 128 256; do
  icon="$p/share/icons/hicolor/${size}x${size}/apps/quellmar.png"
  [ -f "$icon" ] || fail "no ${size}px icon"
  [ "$(od -An -tx1 -N8 "$icon" | tr -d ' \n')" = 89504e470d0a1a0a ] || fail "${size}px icon is no PNG"
  got=$(od -An -tu1 -j16 -N8 "$icon" | awk '{print $3*256+$4, $7*256+$8}')
  [ "$got" = "$size $size" ] || fail "${size}px icon is $got"
done

# The desktop files as the tools that read them see them.
meta="$p/share/metainfo/io.github.quellmar.Quellmar.metainfo.xml"
xmllint --noout "$meta" || fail "metainfo is not well-formed XML"
appstreamcli validate --no-net "$meta" >"$work/as.log" 2>&1 || { cat "$work/as.log"; fail "metainfo not valid AppStream"; }
grep -q '<project_license>MIT</project_license>' "$meta" || fail "metainfo names no MIT licence"
grep -q '<image>https://[^<]*\.png</image>' "$meta" || fail "metainfo has no screenshot"
grep -q '<launchable type="desktop-id">quellmar.desktop</launchable>' "$meta" || fail "metainfo names another menu entry"
desktop-file-validate "$p/share/applications/quellmar.desktop" || fail "menu entry not valid"
warnings=$(LC_ALL=C groff -t -man -ww -z "$p/share/man/man6/quellmar.6" 2>&1)
[ -z "$warnings" ] || fail "manual page: $warnings"
for option in --window --fullscreen --data-dir --host --join --record --play --version --help; do
  sed 's/\\-/-/g' "$p/share/man/man6/quellmar.6" | grep -q -- "$option" || fail "manual page lacks $option"
done

"$tree" uninstall "$work/manifest" >"$work/log" 2>&1 || { cat "$work/log"; fail "uninstall"; }
[ -z "$(ls -A "$root")" ] || { listing "$root"; fail "uninstall left files behind"; }
[ ! -e "$work/manifest" ] || fail "the manifest outlived the uninstall"

# 2. Into a tree that already holds other things: a menu entry of another program, an empty icon
#    folder, a folder of the game's own name made by someone else. Uninstalling gives back the tree
#    as it was, with nothing more and nothing less.
root="$work/shared"
mkdir -p "$root/usr/share/applications" "$root/usr/share/icons/hicolor/128x128/apps" "$root/usr/bin"
echo "[Desktop Entry]" >"$root/usr/share/applications/other.desktop"
echo "someone else's" >"$root/usr/bin/other"
listing "$root" >"$work/before"
"$tree" install "$build" /usr "$root" "$work/manifest2" >"$work/log" 2>&1 || { cat "$work/log"; fail "install (2)"; }
[ -f "$root/usr/share/icons/hicolor/128x128/apps/quellmar.png" ] || fail "no icon in the folder that was there"
# A file the player added beside the installed art stops its folder from going.
echo "mine" >"$root/usr/share/quellmar/notes.txt"
"$tree" uninstall "$work/manifest2" >"$work/log" 2>&1 || { cat "$work/log"; fail "uninstall (2)"; }
echo "./usr/share/quellmar" >>"$work/before"
echo "./usr/share/quellmar/notes.txt" >>"$work/before"
sort "$work/before" >"$work/expected"
listing "$root" >"$work/after"
diff "$work/expected" "$work/after" || fail "uninstall changed more or less than the install put down"
echo "ok"
