#!/bin/bash
# tessella-tool sav dump: the header fields and the grid of a progress file
# written byte by byte, and the refusal of a file that is not one.
set -euo pipefail
work="$OUT_DIR/sav_dump"
rm -rf "$work" && mkdir -p "$work"

{
  printf 'KELPART\001\005Prova'
  head -c 251 /dev/zero
  printf '\041\000\001\005\003'          # 33%, not solved, layout 1, 5 x 3
  printf 'abc d  x  \001    '
} > "$work/PROVA.SAV"

out=$("$TOOL_BIN" sav dump "$work/PROVA.SAV")
echo "$out"
grep -q '^description: "Prova" (5 bytes)$' <<<"$out"
grep -q '^filled:      33%$' <<<"$out"
grep -q '^correct:     0 ' <<<"$out"
grep -q '^size:        5 x 3$' <<<"$out"
grep -qx '  abc.d' <<<"$out"
grep -qx '  ..x..' <<<"$out"
grep -qx '  \\x01....' <<<"$out"

printf 'KELPORT' > "$work/BAD.SAV"
if "$TOOL_BIN" sav dump "$work/BAD.SAV" >/dev/null 2>&1; then
  echo "a file cut short was accepted" >&2
  exit 1
fi
echo ok
