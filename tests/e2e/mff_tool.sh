#!/bin/bash
# tessella-tool mff: create, list, add and extract round trip, and the refusals
# (a name that is not 8.3, a missing member, a damaged archive).
set -euo pipefail
: "${TOOL_BIN:?}" "${OUT_DIR:?}"
work="$OUT_DIR/e2e-mff-$$"
rm -rf "$work"
mkdir -p "$work/in" "$work/out"
trap 'rm -rf "$work"' EXIT
cd "$work"

fail() { echo "FAIL: $*" >&2; exit 1; }

printf 'abc' > in/A.PCX
printf 'hello' > in/B.PCX
head -c 40000 /dev/urandom > in/BIG.BIN
printf 'x' > in/TOOLONGNAME.PCX

"$TOOL_BIN" mff create t.mff in/A.PCX in/B.PCX || fail "create"
[ "$(stat -c %s t.mff)" = 46 ] || fail "two-member archive is not 46 bytes"
[ "$(head -c 4 t.mff | od -An -c | tr -s ' ')" = " M F F 002" ] || fail "header"

"$TOOL_BIN" mff add t.mff in/BIG.BIN || fail "add"
listing=$("$TOOL_BIN" mff list t.mff)
expected=$(printf '%-12s %s\n%-12s %s\n%-12s %s' A.PCX 3 B.PCX 5 BIG.BIN 40000)
[ "$listing" = "$expected" ] || fail "listing: $listing"

"$TOOL_BIN" mff extract t.mff out || fail "extract all"
for f in A.PCX B.PCX BIG.BIN; do cmp -s "in/$f" "out/$f" || fail "extracted $f differs"; done
"$TOOL_BIN" mff extract t.mff B.PCX out/one || fail "extract one"
[ "$(ls out/one)" = B.PCX ] || fail "extract one wrote $(ls out/one)"

status=0
"$TOOL_BIN" mff add t.mff in/TOOLONGNAME.PCX 2> err.txt || status=$?
[ "$status" = 1 ] || fail "long name: status $status"
grep -q "8.3" err.txt || fail "long name: no message"
[ "$("$TOOL_BIN" mff list t.mff | wc -l)" = 3 ] || fail "refused add changed the archive"

status=0
"$TOOL_BIN" mff create u.mff in/A.PCX in/TOOLONGNAME.PCX 2> err.txt || status=$?
[ "$status" = 1 ] || fail "create with a long name: status $status"
[ ! -e u.mff ] || fail "a refused create left an archive"

status=0
"$TOOL_BIN" mff add t.mff in/A.PCX 2> err.txt || status=$?
[ "$status" = 1 ] || fail "duplicate member: status $status"

status=0
"$TOOL_BIN" mff extract t.mff NOPE.PCX out 2> err.txt || status=$?
[ "$status" = 1 ] || fail "missing member: status $status"

head -c 30 t.mff > cut.mff
status=0
"$TOOL_BIN" mff list cut.mff 2> err.txt || status=$?
[ "$status" = 1 ] || fail "damaged archive: status $status"
echo "mff tool: ok"
