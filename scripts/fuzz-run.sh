#!/usr/bin/env bash
# Runs every fuzz target in BIN on its seeds from fuzz/corpus/<target>:
# FUZZ_SECONDS each (10 in `make test`), in FUZZ_FORKS processes (1; `make
# fuzz-long` uses every core). The seed is fixed (FUZZ_SEED, 1), so a failure
# reproduces; crash files go to fuzz-artifacts/ in the build folder, and the
# targets' folders and libFuzzer's own temporary files to fuzz-work/ there,
# removed after each target. No target built is a failure, not a pass.
set -euo pipefail
bin=$(cd "$1" && pwd)
seconds=${FUZZ_SECONDS:-10}
forks=${FUZZ_FORKS:-1}
seed=${FUZZ_SEED:-1}
build=$(dirname "$bin")
seeds_root=$(cd "$(dirname "$0")/../fuzz/corpus" && pwd)
artifacts=$build/fuzz-artifacts
work=$build/fuzz-work
mkdir -p "$artifacts"
found=0
for f in "$bin"/fuzz_*; do
  [ -x "$f" ] || continue
  found=$((found + 1))
  name=$(basename "$f")
  rm -rf "$work"
  mkdir -p "$work/tmp" "$work/corpus"
  [ -d "$seeds_root/$name" ] && cp -r "$seeds_root/$name"/. "$work/corpus"/
  parallel=()
  [ "$forks" -gt 1 ] && parallel=(-fork="$forks" -ignore_crashes=0)
  echo "fuzz: $name (${seconds} s, $forks process(es), seed $seed)"
  if ! (cd "$work" && TMPDIR="$work/tmp" "$f" -seed="$seed" -max_total_time="$seconds" -rss_limit_mb=2048 \
          -artifact_prefix="$artifacts/$name-" "${parallel[@]}" "$work/corpus" >/dev/null 2>"$work/log"); then
    tail -50 "$work/log"
    echo "fuzz: $name failed; the input is in $artifacts (run $f on it to reproduce)" >&2
    exit 1
  fi
done
rm -rf "$work"
if [ "$found" -eq 0 ]; then
  echo "fuzz: no fuzz target was built in $bin" >&2
  exit 1
fi
