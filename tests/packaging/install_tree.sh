#!/usr/bin/env bash
# make install's tree: DESTDIR and the prefix honoured, every file where it
# belongs; the installed programs find their help and their window module
# there; the uninstall script then removes exactly what was installed.
# install_tree.sh BUILD_DIR SOURCE_DIR
. "$(dirname "$0")/lib.sh"
build=$1 source=$2

# The files an install must hold, relative to the prefix.
expected=$(
  printf '%s\n' bin/halvoran bin/halvoran-headless bin/halvoran-im bin/hlpc lib/halvoran/halvoran-sdl.so \
    share/halvoran/halvoran.hlp share/halvoran/halvoran.cfg share/applications/halvoran.desktop \
    share/mime/packages/halvoran.xml share/thumbnailers/halvoran.thumbnailer \
    share/icons/hicolor/192x192/apps/halvoran.png share/icons/hicolor/512x512/apps/halvoran.png \
    share/doc/halvoran/copyright
  for f in "$source"/data/images/*.im "$source"/data/macros/*; do echo "share/halvoran/${f##*/}"; done
  for p in halvoran halvoran-headless halvoran-im hlpc; do
    echo "share/man/man1/$p.1.gz"
    echo "share/bash-completion/completions/$p"
  done
  echo share/man/man5/halvoran-macro.5.gz
  echo share/man/man5/halvoran-image.5.gz
)

# DESTDIR puts the prefix's tree below it, and nothing else anywhere.
DESTDIR=$work/stage cmake --install "$build" --prefix /opt/hv >/dev/null || fail "install with DESTDIR"
missing=$(cd "$work/stage/opt/hv" 2>/dev/null && for f in $expected; do [ -e "$f" ] || echo "$f"; done)
expect_same "files missing under DESTDIR/prefix" "" "$missing"
[ -d /opt/hv ] && fail "DESTDIR was not honoured: /opt/hv exists"
[ -x "$work/stage/opt/hv/bin/halvoran" ] || fail "bin/halvoran is not executable"
# Its manifest names the files without DESTDIR; make install puts it in
# front, and the uninstall then empties the stage.
sed "s|^|$work/stage|" "$build/install_manifest.txt" >"$work/stage-manifest.txt"
cmake -DMANIFEST="$work/stage-manifest.txt" -P "$source/packaging/uninstall.cmake" >/dev/null || fail "uninstall the stage"
expect_same "files left in the stage after uninstall" "" "$(find "$work/stage" -type f)"

# Installed into a prefix of its own, run from a folder without help or
# samples: F1 finds the help in share/halvoran, and the window program
# finds its module (it then fails only for want of a display).
prefix=$work/prefix
cmake --install "$build" --prefix "$prefix" >/dev/null || fail "install into $prefix"
cp "$build/install_manifest.txt" "$work/manifest.txt"
mkdir "$work/empty"
(cd "$work/empty" && "$prefix/bin/halvoran-headless" --type "F1 @text $work/help.txt Esc A-X") ||
  fail "the installed halvoran-headless did not run"
grep -q "GENERAL HELP" "$work/help.txt" || fail "F1 did not find the installed help: $(cat "$work/help.txt")"
printf 'Halvoran V1.7\nDISPLAY = VGA64\n' >"$work/empty/halvoran.cfg"
why=$(cd "$work/empty" && env -u DISPLAY -u WAYLAND_DISPLAY "$prefix/bin/halvoran" 2>&1 </dev/null)
case $why in
  *"no window can be opened: there is no display"*) ;;
  *) fail "the installed halvoran did not load its window module: $why" ;;
esac

# The uninstall removes every installed file and Halvoran's own folders,
# and leaves what others put beside them.
echo mine >"$prefix/bin/other-program"
echo mine >"$prefix/share/man/man1/other.1"
cmake -DMANIFEST="$work/manifest.txt" -P "$source/packaging/uninstall.cmake" >/dev/null || fail "uninstall"
left=$(cd "$prefix" && find . -type f -o -type l | sort | tr '\n' ' ')
expect_same "files left after uninstall" "./bin/other-program ./share/man/man1/other.1 " "$left"
for own in share/halvoran lib/halvoran share/doc/halvoran; do
  [ -e "$prefix/$own" ] && fail "$own is left after uninstall"
done
exit 0
