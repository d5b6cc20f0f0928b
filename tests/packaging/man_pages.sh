#!/usr/bin/env bash
# The man pages: each renders with man -l without a warning, and each
# program's page names exactly the options its --help names (--help itself
# included, which every program answers).
# man_pages.sh BIN_DIR MAN_DIR
. "$(dirname "$0")/lib.sh"
bin=$1 man=$2
export LC_ALL=C MANWIDTH=80

for page in "$man"/*.gz; do
  text=$(man --warnings -l "$page" 2>"$work/warnings") || fail "man -l $page"
  [ -s "$work/warnings" ] && fail "$page: $(cat "$work/warnings")"
  name=${page##*/}
  name=${name%.?.gz}
  grep -q "^NAME" <<<"$text" && grep -q "^       $name - " <<<"$text" || fail "$page has no NAME line for $name"
done

# Options are the words that start with - in the usage, and the terms at
# the head of the man page's OPTIONS entries (the lines indented 7 blanks).
help_options() {
  "$bin/$1" --help | grep -oE -- '(^|[][ |])--?[a-z][a-z-]*' | sed 's/^[][ |]*//'
  echo --help
}
man_options() {
  man -l "$man/$1.1.gz" | sed -n '/^OPTIONS/,/^[A-Z]/p' | grep -oE '^       --?[a-z][a-z-]*' | sed 's/^ *//'
}
for program in halvoran halvoran-headless halvoran-im hlpc; do
  expect_same "$program: options of --help and of the man page" \
    "$(help_options "$program" | sort -u | tr '\n' ' ')" "$(man_options "$program" | sort -u | tr '\n' ' ')"
done
exit 0
