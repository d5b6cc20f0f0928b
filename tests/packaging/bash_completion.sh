#!/usr/bin/env bash
# bash completion: each program's options (as its --help names them), and
# the .im, .scr and .cfg names (and folders) where each is taken.
# bash_completion.sh BIN_DIR COMPLETION_FILE
. "$(dirname "$0")/lib.sh"
bin=$(realpath "$1")
export PATH=$bin:$PATH LC_ALL=C
. "$(realpath "$2")"
cd "$work"
mkdir sub
touch a.im B.IM c.scr d.cfg e.png f.txt g.hlp

# complete LINE: what completing the last word of LINE offers, sorted.
complete_line() {
  read -ra COMP_WORDS <<<"$1"
  [[ $1 == *" " ]] && COMP_WORDS+=("")
  COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
  COMPREPLY=()
  local function
  function=$(complete -p "${COMP_WORDS[0]}" | sed -E 's/.*-F ([^ ]+).*/\1/')
  "$function"
  printf '%s\n' "${COMPREPLY[@]}" | sort -u | tr '\n' ' '
}

while IFS='|' read -r line expected; do
  expect_same "completing [$line]" "$expected" "$(complete_line "$line")"
done <<'CASES'
halvoran --c|--camera --config 
halvoran --config |d.cfg sub 
halvoran --record |c.scr sub 
halvoran --each |c.scr sub 
halvoran --aspect |4:3 square 
halvoran |B.IM a.im c.scr sub 
halvoran --config d.cfg a|a.im 
halvoran-headless --s|--shot 
halvoran-headless --f|--fail-alloc --fail-write --files 
halvoran-headless --shot |e.png sub 
halvoran-headless --dir |sub 
halvoran-headless --config |d.cfg sub 
halvoran-headless -- |B.IM a.im c.scr sub 
halvoran-headless --type x -- --config |B.IM a.im c.scr sub 
halvoran-im |--help export import info 
halvoran-im import --|--crop --fit --force --stretch 
halvoran-im import a.png -|--crop --fit --force --stretch -o 
halvoran-im export --|--as --force 
halvoran-im export --as |bmp jpg pgm png tif 
halvoran --|--aspect --camera --config --each --files --help --out --record --replace 
halvoran-im import -o |sub 
halvoran-im export |B.IM a.im sub 
halvoran-im export a.im |e.png sub 
halvoran-im info |B.IM a.im sub 
hlpc |f.txt sub 
hlpc -|--help -o 
hlpc -o |g.hlp sub 
CASES
exit 0
