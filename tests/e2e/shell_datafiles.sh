#!/usr/bin/env bash
# A game file that is missing or damaged is named on stderr, once, with its
# path in the data folder: the start-up files (which end the game with its
# error code), the pictures and archives of the screens and of the board
# (without which the game goes back to the menu), a damaged card, the intro
# animation, and a player's progress file that cannot be taken. The intact data prints nothing on stderr.
set -euo pipefail
source "$(dirname "$0")/lib/shell.bash"
shell_work shell-datafiles

# Through every screen of the menu: the player chooser (left with its
# button "Esci"), the board of the list's first card and back, the card
# chooser again, the options and the credits.
script tour <<'S'
key Enter
wait 300
key Enter
wait 1500
key Up
key Up
key Enter
wait 800
key Down
key Enter
wait 1500
click left 230 265
key Enter
wait 3000
key Esc
wait 300
key n
wait 1500
key Enter
wait 1500
key Esc
wait 1500
key Down
key Enter
wait 1500
click left 676 541
wait 1500
key Down
key Enter
wait 1500
key Esc
wait 1500
key Esc
key s
S
# The same, to the last card of the list.
sed 's/^click left 230 265$/key End/' "$work/tour.txt" > "$work/last.txt"

damage() { printf 'XYZ' | dd of="$1" bs=1 seek=0 conv=notrunc status=none; }

# check NAME STATUS WANT COMMAND...: runs the tour on a fresh data copy
# changed by COMMAND (run inside it) and expects the exit status and WANT as
# the whole of stderr ("" for nothing; @DATA@ stands for the data
# folder).
check() {
    local name=$1 want_status=$2 want=$3 script=tour
    shift 3
    rm -rf "$work/data"
    cp -r "$DATA_DIR" "$work/data"
    (cd "$work/data" && "$@")
    [ "$name" != card ] || script=last
    cp "$work/$script.txt" "$work/$name.txt"
    run_game "$name" "$work/data" fast
    [ "$status" = "$want_status" ] || fail "$name: status $status, not $want_status: $(cat "$work/$name.err")"
    want=${want//@DATA@/$work/data}
    [ "$(cat "$work/$name.err")" = "$want" ] || fail "$name: stderr
$(cat "$work/$name.err")
instead of
$want"
}

check intact 0 "" true
check font1 1 "tessella: game file missing: @DATA@/misc/font1.fnt" rm misc/font1.fnt
check menu 1 "tessella: game file missing: @DATA@/gfx/menu.mff" rm gfx/menu.mff
check msg 1 "tessella: game file damaged or unreadable: @DATA@/gfx/msg.mff" damage gfx/msg.mff
check exit 1 "tessella: game file damaged or unreadable: @DATA@/gfx/exit.mff" damage gfx/exit.mff
check gadgets 0 "tessella: game file missing: @DATA@/gfx/gadgets.mff" rm gfx/gadgets.mff
check image 0 "tessella: game file damaged or unreadable: @DATA@/gfx/image.mff" damage gfx/image.mff
check scheda 0 "tessella: game file missing: @DATA@/gfx/scheda.mff" rm gfx/scheda.mff
check playerhot 0 "tessella: game file missing: @DATA@/gfx/player.hot" rm gfx/player.hot
check options 0 "tessella: game file missing: @DATA@/gfx/option.pcx" rm gfx/option.pcx
check font2 0 "tessella: game file missing: @DATA@/misc/font2.fnt" rm misc/font2.fnt
check split 0 "tessella: game file missing: @DATA@/gfx/split.pcx" rm gfx/split.pcx

# A card cut short: it is listed (last), and chosen it is named.
check card 0 "tessella: game file damaged or unreadable: @DATA@/data/cdf/zzcorta.cdf" \
    eval 'mkdir -p data/cdf && head -c 100 "$(ls data/cdf/*.cdf | sed -n 1p)" > data/cdf/zzcorta.cdf'

# The intro: the game starts kinetor, which names the animation it lacks;
# the game goes on without it.
rm -rf "$work/data"
cp -r "$DATA_DIR" "$work/data"
rm "$work/data/ver.fli"
printf 'wait 3000\nkey Enter\nwait 500\nkey Esc\nkey s\n' > "$work/intro.txt"
run_game intro "$work/data"
[ "$status" = 0 ] || fail "intro: status $status"
[ "$(cat "$work/intro.err")" = "kinetor: $work/data/ver.fli: missing or unreadable" ] ||
    fail "intro: stderr $(cat "$work/intro.err")"
# A progress file cut short: the player's card starts without it, and stderr
# says which file was not taken.
mkdir -p "$work/sav.user/PLAYER/ANNA"
card=$(cd "$DATA_DIR/data/cdf" && ls *.cdf | sed -n 1p)
sav="$work/sav.user/PLAYER/ANNA/$(echo "${card%.cdf}" | tr a-z A-Z).SAV"
printf 'KELPART' > "$sav"
script sav <<'S'
key Enter
wait 300
key Enter
wait 1500
key 1
wait 300
click left 516 299
wait 1500
key Down
key Enter
wait 1500
click left 230 265
key Enter
wait 3000
key Esc
wait 300
key n
wait 1500
key Esc
key s
S
status=0
"$TESSELLA_BIN" --script "$work/sav.txt" --data "$DATA_DIR" --user "$work/sav.user" fast \
    > "$work/sav.out" 2> "$work/sav.err" || status=$?
[ "$status" = 0 ] || fail "sav: status $status"
[ "$(cat "$work/sav.err")" = "tessella: progress file damaged or of another grid: $sav" ] ||
    fail "sav: stderr $(cat "$work/sav.err")"
echo "shell_datafiles: ok"
