#!/bin/bash
# Deleting words on the board: Del empties every letter in the free mode and
# keeps the letters of completed crossing words in the other modes; Shift+Del
# asks about each completed crossing word ("s" empties it too, "n" or a click
# keeps the shared letter) and does nothing in the free mode.
set -euo pipefail
source "$(dirname "$0")/lib/play.bash"
play_work delete
prova_card

top=$(cell 0 0)
# "sale" down and "sole" across, both through (0, 0).
both="click left $top
wait 300
key v
key Enter
type sale
key Enter
wait 1500
click left $top
wait 300
key Enter
type sole
key Enter
wait 1500"

# run_delete NAME MODE KEY ANSWER...: fills both words, presses KEY (Del or
# ShiftDel), clicks the across word and answers the questions.
run_delete() {
    local name=$1 mode=$2 key=$3
    shift 3
    rm -rf "$user/PLAYER"
    player DEL "\\001\\005\\00$mode\\001\\000\\005"
    {
        echo "$to_card_player"
        echo "$both"
        echo "wait 200"
        echo "shot full"
        echo "key $key"
        echo "click left $top"
        echo "wait 300"
        echo "key Enter"
        echo "wait 500"
        echo "shot asked"
        for a in "$@"; do echo "$a"; done
        echo "wait 1500"
        echo "$leave_save"
    } | script "$name"
    run_game "$name"
}

run_delete free 0 Del
expect_grid PLAYER/DEL/PROVA.SAV "...../a..../l..../e...."
run_delete bound 1 Del
expect_grid PLAYER/DEL/PROVA.SAV "s..../a..../l..../e...."

run_delete all_yes 1 ShiftDel "key s"
keep all_yes asked play_question_box
expect_grid PLAYER/DEL/PROVA.SAV "...../...../...../....."
run_delete all_no 1 ShiftDel "key n"
expect_grid PLAYER/DEL/PROVA.SAV "s..../a..../l..../e...."
# A click on the box is no answer: the letter stays.
run_delete all_click 2 ShiftDel "click left 420 320"
expect_grid PLAYER/DEL/PROVA.SAV "s..../a..../l..../e...."

# In the free mode Shift+Del keeps the insert action: the click types.
rm -rf "$user/PLAYER"
player FREE '\001\005\000\001\000\005'
{
    echo "$to_card_player"
    echo "key ShiftDel"
    echo "click left $(cell 2 1)"
    echo "type ora"
    echo "key Enter"
    echo "wait 500"
    echo "$leave_save"
} | script free_shiftdel
run_game free_shiftdel
expect_grid PLAYER/FREE/PROVA.SAV "...../..ora/...../....."
