#!/usr/bin/env bash
# Makes docs/first-session.png, the README's screenshot, by running the key
# script docs/first-session.keys in a fresh demo folder (a copy of
# build/samples, what build/demo starts with). Run it after a
# change to what the screen shows (the test FirstSession fails until then).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp -r "$build/samples/." "$work/"
status=0
"$build/bin/halvoran-headless" --dir "$work" --keys "$root/docs/first-session.keys" \
  --shot "$root/docs/first-session.png" || status=$?
# The script ends with the program waiting for a key: status 3.
[ "$status" -eq 3 ] || { echo "first-session: halvoran-headless ended with $status" >&2; exit 1; }
echo "wrote docs/first-session.png"
