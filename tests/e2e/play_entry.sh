#!/bin/bash
# Word entry on the board as a player meets it: a word typed in each of the
# four entry modes is found in the saved grid; a locked letter stays in the
# bound mode; the checked mode asks about a conflict ("s" undoes, another key
# keeps the word and empties the crossing one); the exactness check refuses a
# wrong word; the direction dialog picks the vertical word.
set -euo pipefail
source "$(dirname "$0")/lib/play.bash"
play_work entry
prova_card

ora=$(cell 2 1)
top=$(cell 0 0)
# "sale" down from (0, 0): the cell starts two words, so the dialog asks.
sale="click left $top
wait 300
key v
key Enter
type sale
key Enter
wait 1500"

# One word in each mode; no word crosses "ora" complete, so each mode keeps it.
for mode in 0 1 2 3; do
    rm -rf "$user/PLAYER"
    player "M$mode" "\\001\\005\\00$mode\\001\\000\\005"
    {
        echo "$to_card_player"
        echo "click left $ora"
        echo "type ora"
        echo "key Enter"
        echo "wait 300"
        echo "shot typed"
        echo "$leave_save"
    } | script "mode$mode"
    run_game "mode$mode"
    expect_grid "PLAYER/M$mode/PROVA.SAV" "...../..ora/...../....."
done
keep mode0 typed play_word_typed

# The direction dialog: a right click switches the picture, "v" then Enter
# gives the vertical word.
rm -rf "$user/PLAYER"
player DIR '\001\005\000\001\000\005'
{
    echo "$to_card_player"
    echo "click left $top"
    echo "wait 300"
    echo "shot oriz"
    echo "click right $top"
    echo "wait 300"
    echo "shot vert"
    echo "click right $top"
    echo "wait 300"
    echo "shot oriz2"
    echo "key v"
    echo "key Enter"
    echo "type sale"
    echo "key Enter"
    echo "$leave_save"
} | script dir
run_game dir
keep dir oriz play_dialog_oriz
keep dir vert play_dialog_vert
shot_differ dir oriz vert 328 264 143 71
shot_same dir oriz oriz2 328 264 143 71
expect_grid PLAYER/DIR/PROVA.SAV "s..../a..../l..../e...."

# over_sale RUN PLAYER OPTION-BYTES WORD: with "sale" entered, WORD typed
# across from (0, 0) and the card left saving.
over_sale() {
    rm -rf "$user/PLAYER"
    player "$2" "$3"
    {
        echo "$to_card_player"
        echo "$sale"
        echo "click left $top"
        echo "wait 300"
        echo "key Enter"
        echo "type $4"
        echo "key Enter"
        echo "$leave_save"
    } | script "$1"
    run_game "$1"
}

# Bound mode: "x" on the locked (0, 0) of "sole" keeps its "s".
over_sale bound BOUND '\001\005\001\001\000\005' xole
expect_grid PLAYER/BOUND/PROVA.SAV "sole./a..../l..../e...."

# Minimal mode: the filled (0, 0) is passed with its letter.
over_sale mini MINI '\001\005\003\001\000\005' ole
expect_grid PLAYER/MINI/PROVA.SAV "sole./a..../l..../e...."

# Checked mode: "xole" over the complete "sale" asks with the word shown; "s"
# undoes the entry, another key keeps it and empties "sale" but its shared cell.
check() {
    rm -rf "$user/PLAYER"
    player CHECK '\001\005\002\001\000\005'
    {
        echo "$to_card_player"
        echo "$sale"
        echo "click left $top"
        echo "wait 300"
        echo "key Enter"
        echo "type xole"
        echo "key Enter"
        echo "wait 300"
        echo "shot conflict"
        echo "key $1"
        echo "wait 1500"
        echo "$leave_save"
    } | script "check$1"
    run_game "check$1"
}
check s
keep checks conflict play_msg_conflict
expect_grid PLAYER/CHECK/PROVA.SAV "s..../a..../l..../e...."
check k
expect_grid PLAYER/CHECK/PROVA.SAV "xole./...../...../....."

# The exactness check: a wrong word is refused with its message, a right one
# stays.
rm -rf "$user/PLAYER"
player GOOD '\001\005\000\001\001\005'
{
    echo "$to_card_player"
    echo "click left $ora"
    echo "type orx"
    echo "key Enter"
    echo "wait 300"
    echo "shot refused"
    echo "key Enter"
    echo "wait 500"
    echo "click left $(cell 0 3)"
    echo "type eroe"
    echo "key Enter"
    echo "wait 500"
    echo "$leave_save"
} | script good
run_game good
keep good refused play_msg_wrong
expect_grid PLAYER/GOOD/PROVA.SAV "...../...../...../eroe."
