#!/bin/bash
# The choosers' lists: cards in the order a player expects (easy first, then
# by number, whatever the files are called), reached with the arrows, Page
# Down, End and the wheel; a player whose folder name is longer than the list
# shows opens as himself, and after his first save "Continua una scheda" is
# there at once; a click on a button's label presses it.
set -euo pipefail
source "$(dirname "$0")/lib/play.bash"
play_work lists

# Nine cards, named so that their names' order is not the game's.
card_as() {
    { echo "descrizione: $2"; cat "$(dirname "$0")/lib/prova.txt"; } | play_card "$1"
}
card_as zz1 "Facile - prima"
card_as bb2 "Facile - seconda"
card_as cc3 "Facile - terza"
card_as mm5 "Media - quinta"
card_as nn6 "Media - sesta"
card_as oo7 "Media - settima"
card_as aa9 "Difficile - nona"
card_as dd10 "Difficile - decima"
card_as ee11 "Difficile - undicesima"

new_card='key Enter
wait 300
key Down
key Enter
wait 1500'

# pick NAME KEYS...: a new card picked with these chooser lines, opened and
# left with a save; the progress file tells which card it was.
pick() {
    local name=$1
    shift
    rm -rf "$user/DATA"
    {
        echo "$new_card"
        printf '%s\n' "$@"
        echo "wait 300"
        echo "shot chooser"
        echo "key Enter"
        echo "wait 3000"
        echo "$leave_save"
    } | script "$name"
    run_game "$name"
    local saved
    saved=$(cd "$user" && find . -iname '*.sav' -printf '%f ')
    [ "$saved" = "$name.SAV " ] || fail "the keys ${*} opened ${saved:-nothing}, not $name"
}
pick ZZ1 "key Down"
pick EE11 "key End"
pick OO7 "key Down" "key PgDn" "key Up"
pick DD10 "key End" "key PgUp" "key PgDn" "key Up"
pick CC3 "wheel 2" "wait 300" "click left 230 265"
pick MM5 "wheel 10" "wait 300" "click left 230 265"
pick AA9 "wheel 10" "wheel -1" "wait 300" "click left 230 345"
# The picked row is marked: the window with and without a pick differ.
{
    echo "$new_card"
    echo "wait 300"
    echo "shot none"
    echo "key Down"
    echo "wait 300"
    echo "shot picked"
    echo "key Esc"
    echo "wait 1500"
} | script mark
run_game mark
pixels differ "$work/mark/none.png" "$work/mark/picked.png" 147 254 220 126
rm -rf "$user/DATA"

# LONGNAME (the list shows "longnam") opens as himself; after his first save
# the menu's item 2 leads to the card chooser at once.
mkdir -p "$user/PLAYER/LONGNAME"
{
    echo "$choose_first_player"
    echo "key Down"
    echo "key Enter"
    echo "wait 1500"
    echo "shot chooser"
    echo "key Down"
    echo "key Enter"
    echo "wait 3000"
    echo "$leave_save"
    echo "key Up"
    echo "key Enter"
    echo "wait 1500"
    echo "shot continue"
    echo "key Esc"
    echo "wait 1500"
} | script longname
run_game longname
[ -n "$(user_file PLAYER/LONGNAME/ZZ1.SAV)" ] || fail "LONGNAME's card is not in his folder: $(cd "$user" && find . -type f)"
[ ! -e "$user/PLAYER/LONGNAM" ] || fail "choosing LONGNAME made a player LONGNAM"
[ "$(wc -c < "$(user_file PLAYER/LONGNAME/DESC.TXT)")" = 28 ] || fail "LONGNAME got no desc.txt at start"
# Item 2 opened the card chooser (its title), not the player chooser.
pixels same "$work/longname/chooser.png" "$work/longname/continue.png" 150 40 500 80

# A click on the label "Nuovo" presses the button: the new player's field.
{
    echo "key Enter"
    echo "wait 300"
    echo "key Enter"
    echo "wait 1500"
    echo "move 590 411"
    echo "wait 200"
    echo "click left"
    echo "wait 300"
    echo "type ugo"
    echo "key Enter"
    echo "wait 1500"
} | script label
run_game label
[ -n "$(user_file PLAYER/UGO/DESC.TXT)" ] || fail "a click on the label Nuovo did not press it"
echo "screens_lists: ok"
