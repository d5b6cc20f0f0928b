#!/usr/bin/env bash
# Runs every fuzz target briefly on its seeds in fuzz/corpus/<target>.
set -euo pipefail
bin=$1
found=0
for f in "$bin"/fuzz_*; do
  [ -x "$f" ] || continue
  found=1
  name=$(basename "$f")
  corpus=$(mktemp -d)
  seeds="$(dirname "$0")/../fuzz/corpus/$name"
  [ -d "$seeds" ] && cp -r "$seeds"/. "$corpus"/
  echo "fuzz: $name"
  "$f" -max_total_time=15 -rss_limit_mb=2048 "$corpus" >/dev/null 2>"$corpus.log" || { tail -50 "$corpus.log"; exit 1; }
  rm -rf "$corpus" "$corpus.log"
done
[ $found -eq 1 ] || echo "fuzz: no targets yet"
