# What the packaging tests share: a temporary folder removed at the end,
# and failures that say what was wrong and go on to the next check, so one
# run names every fault; the run fails when any check did.
set -uo pipefail
work=$(mktemp -d)
failures=0
cleanups=()
finish() {
  local status=$?
  for ((i = ${#cleanups[@]} - 1; i >= 0; i--)); do eval "${cleanups[i]}"; done
  rm -rf "$work"
  ((failures == 0)) || status=1
  exit $status
}
trap finish EXIT
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}
# expect_same WHAT EXPECTED ACTUAL
expect_same() {
  [[ "$2" == "$3" ]] || fail "$1: expected [$2], got [$3]"
}
