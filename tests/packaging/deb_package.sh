#!/usr/bin/env bash
# The Debian package: named halvoran_<version>_<arch>.deb, its library
# dependencies found by dpkg-shlibdeps, no lintian error and no warning but
# those the README lists; then, where apt-get can install into this
# machine, installed, used, removed, and nothing of it left.
# deb_package.sh BUILD_DIR VERSION SAMPLE_NAME
. "$(dirname "$0")/lib.sh"
build=$1 version=$2 sample=$3
kept_warnings="maintscript-calls-ldconfig"   # README, "The Debian package"

arch=$(dpkg --print-architecture)
cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work/pkg" >"$work/cpack.log" 2>&1 ||
  { fail "cpack: $(cat "$work/cpack.log")"; exit 1; }
deb=$work/pkg/halvoran_${version}_${arch}.deb
[ -f "$deb" ] || { fail "no $deb: $(ls "$work/pkg")"; exit 1; }
depends=$(dpkg-deb -f "$deb" Depends)
for library in libc6 libsdl2-2.0-0 libpng16-16; do
  [[ $depends == *"$library "* ]] || fail "Depends lacks $library: $depends"
done

lintian "$deb" >"$work/lintian.txt" 2>/dev/null
grep '^E:' "$work/lintian.txt" && fail "lintian reports errors"
warnings=$(sed -n 's/^W: halvoran: \([^ ]*\).*/\1/p' "$work/lintian.txt" | sort -u | tr '\n' ' ')
expect_same "lintian's warnings" "$kept_warnings " "$warnings"

# Installing into the machine: as root with apt-get, never over a
# halvoran that is there already, one package test at a time on the machine.
if [ "$(id -u)" -ne 0 ] || ! command -v apt-get >/dev/null; then
  echo "skipped: installing the package needs root and apt-get"
  ((failures == 0)) && exit 77 || exit 1
fi
exec 9>/run/lock/halvoran-package-test.lock
flock -w 900 9 || { fail "another package test holds the lock"; exit 1; }
if dpkg-query -W -f='${Status}' halvoran 2>/dev/null | grep -q 'installed' || [ -e /usr/bin/halvoran ]; then
  echo "skipped: a halvoran is installed on this machine already"
  ((failures == 0)) && exit 77 || exit 1
fi
apt=(apt-get -o DPkg::Lock::Timeout=600 -y -qq)
cleanups+=("DEBIAN_FRONTEND=noninteractive ${apt[*]} purge halvoran >/dev/null 2>&1")
DEBIAN_FRONTEND=noninteractive "${apt[@]}" install "$deb" >"$work/apt.log" 2>&1 ||
  { fail "apt-get install: $(cat "$work/apt.log")"; exit 1; }

export PATH=/usr/bin:/bin
expect_same "the installed halvoran" /usr/bin/halvoran "$(command -v halvoran)"
halvoran --help | grep -q "^usage: halvoran" || fail "halvoran --help"
mkdir "$work/run"
cp "/usr/share/halvoran/$sample" "$work/run/"
(cd "$work/run" && halvoran-headless --type "@text $work/screen.txt A-X" -- "$sample") || fail "halvoran-headless on $sample"
grep -qi "${sample%.*}" "$work/screen.txt" || fail "the sample's name is not on the screen: $(cat "$work/screen.txt")"
expect_same "man -w halvoran" /usr/share/man/man1/halvoran.1.gz "$(man -w halvoran)"

"${apt[@]}" purge halvoran >"$work/apt.log" 2>&1 || fail "apt-get purge: $(cat "$work/apt.log")"
dpkg-query -W -f='${Status}' halvoran 2>/dev/null | grep -q 'installed' && fail "halvoran is still installed"
left=$(dpkg-deb -c "$deb" | awk '{print substr($6, 2)}' | while read -r f; do
  # Folders others share (/usr/share/man/man1/) stay; Halvoran's own go.
  case $f in */halvoran/ | *[^/]) [ -e "$f" ] && echo "$f" ;; esac
done)
expect_same "files of the package left after its removal" "" "$left"
exit 0
