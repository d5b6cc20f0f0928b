#!/usr/bin/env bash
# The desktop entry validates; the MIME types it opens are declared and
# known to the MIME database by name and by content; the thumbnailer's own
# command turns a sample .im into a 128 x 128 PNG under the new name a file
# manager gives it.
# desktop_files.sh BIN_DIR SOURCE_DIR SAMPLE.im
. "$(dirname "$0")/lib.sh"
bin=$1 desktop=$2/packaging/desktop sample=$3

out=$(desktop-file-validate "$desktop/halvoran.desktop" 2>&1) || fail "desktop-file-validate failed"
expect_same "desktop-file-validate's remarks" "" "$out"
field() { sed -n "s/^$2=//p" "$1"; }
expect_same "the entry's program" "halvoran %F" "$(field "$desktop/halvoran.desktop" Exec)"

# A MIME database of the XML alone: both types by their extension, and a
# .im file under another name by its header.
mkdir -p "$work/mime/packages"
cp "$desktop/halvoran.xml" "$work/mime/packages/"
out=$(XDG_DATA_DIRS=$work update-mime-database "$work/mime" 2>&1) || fail "update-mime-database failed"
expect_same "update-mime-database's remarks" "" "$out"
globs=$(grep -v '^#' "$work/mime/globs2" | cut -d: -f2- | sort | tr '\n' ' ')
expect_same "the globs" "image/x-halvoran-im:*.im text/x-halvoran-macro:*.scr " "$globs"
for type in $(field "$desktop/halvoran.desktop" MimeType | tr ';' ' ') $(field "$desktop/halvoran.thumbnailer" MimeType | tr ';' ' '); do
  grep -qx "$type" "$work/mime/types" || fail "$type is opened or thumbnailed but not declared"
done
grep -q "image/x-halvoran-im" "$work/mime/magic" || fail "no magic for .im files"
# The header's matches (little-endian words at their offsets) hold for a sample.
matches=$(xmllint --xpath '//*[local-name()="match"]/@*[name()="value" or name()="offset"]' "$desktop/halvoran.xml" |
  grep -oE '"[^"]*"' | tr -d '"' | paste - -)
[ -n "$matches" ] || fail "no header matches in the XML"
while read -r value offset; do
  expect_same "the sample's word at $offset" "$((value))" "$(od -An -tu2 -j"$offset" -N2 "$sample" | tr -d ' ')"
done <<<"$matches"

# The thumbnailer's command, as a file manager runs it: %i the file, %o a
# new PNG name.
command=$(field "$desktop/halvoran.thumbnailer" Exec)
command=${command//%i/$sample}
command=${command//%o/$work/thumb.png}
PATH=$bin:$PATH sh -c "$command" || fail "the thumbnailer's command failed: $command"
signature=$(od -An -tx1 -N16 "$work/thumb.png" 2>/dev/null | tr -d ' \n')
expect_same "the thumbnail's PNG signature and header chunk" "89504e470d0a1a0a0000000d49484452" "$signature"
size=$(od -An -tu1 -j16 -N8 "$work/thumb.png" 2>/dev/null | tr -s ' \n' ' ')
expect_same "the thumbnail's width and height" " 0 0 0 128 0 0 0 128 " "$size"
exit 0
