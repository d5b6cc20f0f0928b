#!/usr/bin/env bash
# What make build builds (the programs target): every installed program,
# the window module, the help, the samples and the man pages, and nothing
# of the tests, benchmarks or fuzzers.
# programs_only.sh BUILD_DIR
. "$(dirname "$0")/lib.sh"
build=$1
[ -f "$build/build.ninja" ] || { echo "skipped: the build is not a Ninja build"; exit 77; }
commands=$(ninja -C "$build" -t commands programs) || { fail "ninja cannot list the programs target"; exit 1; }
for output in bin/halvoran bin/halvoran-headless bin/halvoran-im bin/hlpc bin/halvoran-sdl.so; do
  grep -q -- "-o $output\( \|$\)" <<<"$commands" || fail "make build does not build $output"
done
for made in samples/halvoran.hlp man/halvoran.1 man/halvoran-macro.5 doc/changelog; do
  grep -q -- "$made" <<<"$commands" || fail "make build does not make $made"
done
extra=$(grep -oE -- '-o (bin/)?[^ ]*(unit_|e2e_|golden|bench_|fuzz_)[^ ]*' <<<"$commands" | sort -u)
expect_same "tests, benchmarks or fuzzers that make build builds" "" "$extra"
grep -qE 'tests/|bench/|fuzz/' <<<"$commands" && fail "make build compiles sources of tests/, bench/ or fuzz/"
exit 0
