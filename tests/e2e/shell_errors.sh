#!/usr/bin/env bash
# The start-up error codes of Init: a copy of the game data with one file
# missing or damaged ends the game with status 1 and, in text mode, the line
# "Errore verificatosi : N". Missing full-screen pictures are no error.
set -euo pipefail
source "$(dirname "$0")/lib/shell.bash"
shell_work shell-errors

script err <<'S'
key Enter
S

# broken NAME CODE COMMAND...: runs COMMAND in a fresh copy of the data and
# expects the code.
broken() {
    local name=$1 code=$2
    shift 2
    rm -rf "$work/data"
    cp -r "$DATA_DIR" "$work/data"
    (cd "$work/data" && "$@")
    run_game err "$work/data" fast
    [ "$status" = 1 ] || fail "$name: status $status"
    local last
    last=$(grep -v '^$' "$work/err.out" | tail -n 1)
    [ "$last" = "Errore verificatosi : $code" ] || fail "$name: got \"$last\", want code $code"
}

# damage FILE: the magic of an archive overwritten.
damage() { printf 'XYZ' | dd of="$1" bs=1 seek=0 conv=notrunc status=none; }
# pad FILE: one byte between the last member and the name table.
pad() {
    python3 - "$1" <<'PY'
import sys
p = sys.argv[1]
b = open(p, "rb").read()
n = b[3]
open(p, "wb").write(b[:len(b) - 13 * n] + b"\0" + b[len(b) - 13 * n:])
PY
}

broken "no font1.fnt" 20 rm misc/font1.fnt
broken "no font3.fnt" 21 rm misc/font3.fnt
broken "no exit.mff" 11 rm gfx/exit.mff
broken "no menu.mff" 1 rm gfx/menu.mff
broken "no lego.mff" 21 rm gfx/lego.mff
broken "no sfondi.mff" 31 rm gfx/sfondi.mff
broken "damaged sfondi.mff" 32 damage gfx/sfondi.mff
broken "padded sfondi.mff" 32 pad gfx/sfondi.mff
broken "no msg.mff" 41 rm gfx/msg.mff
broken "damaged msg.mff" 42 damage gfx/msg.mff

# The intact data starts; without its full-screen pictures the game still
# runs, on black screens.
script ok <<'S'
key Enter
shot menu
key Esc
key s
S
run_game ok "$DATA_DIR" fast
[ "$status" = 0 ] || fail "intact data: status $status"
grep -q Errore "$work/ok.out" && fail "intact data: $(cat "$work/ok.out")"
rm -rf "$work/data"
cp -r "$DATA_DIR" "$work/data"
rm "$work/data/share.pcx" "$work/data/gfx/mainlogo.pcx" "$work/data/gfx/premikey.pcx" "$work/data/gfx/mainmenu.pcx"
run_game ok "$work/data" fast
[ "$status" = 0 ] || fail "no pictures: status $status"
shot_exists ok menu || fail "no pictures: the menu was not reached"
echo "shell_errors: ok"
