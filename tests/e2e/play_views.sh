#!/bin/bash
# What the board shows besides the grid, kept for review: the definitions
# panel at the top and at the bottom, pop-ups beside the cell and moved near
# the right and bottom edges, the miniatures (wrong words, wrong letters,
# entered letters, solution) and their drag, the option panel values, the
# background chooser wrapping between 1 and 11, background 0 played as 4, the
# pointer at the screen corner. Clicks under the panel, on black cells and outside the board do
# nothing.
set -euo pipefail
source "$(dirname "$0")/lib/play.bash"
play_work views
prova_card

# Panel and pop-ups on the small card.
player ANNA '\001\005\000\001\000\005'
{
    echo "$to_card_player"
    echo "key F2"
    echo "click right $(cell 0 0)"
    echo "move 700 500"
    echo "wait 300"
    echo "shot top"
    echo "key F2"
    echo "click right $(cell 0 3)"
    echo "move 700 300"
    echo "wait 300"
    echo "shot bottom"
    echo "key F2"
    echo "click right $(cell 0 3)"
    echo "wait 300"
    echo "shot popup"
    echo "key F3"
    echo "click right $(cell 2 1)"
    echo "wait 300"
    echo "shot nopopup"
    echo "$leave_nosave"
} | script panel
run_game panel
keep panel top play_split_top
keep panel bottom play_split_bottom
keep panel popup play_popup
shot_differ panel top bottom 0 0 800 81
shot_differ panel top bottom 0 519 800 81
# F3 turns pop-ups off: nothing opens beside the cell.
shot_same panel nopopup nopopup
pixels differ "$work/panel/popup.png" "$work/panel/nopopup.png" 305 350 300 100

# Clicks on a black cell and outside the board, and keys then, change nothing.
{
    echo "$to_card_player"
    echo "click left $(cell 1 1)"
    echo "type abc"
    echo "click left 100 100"
    echo "type abc"
    echo "move 789 589"
    echo "wait 300"
    echo "shot corner"
    echo "$leave_save"
} | script ignored
run_game ignored
keep ignored corner play_pointer_corner
expect_grid PLAYER/ANNA/PROVA.SAV "...../...../...../....."

# The miniatures with a wrong word ("sule") and a wrong letter ("x" in "loro",
# which is not complete). At the bottom-right corner the box ends at the screen edge.
miniature() {
    rm -rf "$user/PLAYER"
    player MINI "\\001\\005\\000\\00$1\\000\\005"
    put_sav PLAYER/MINI/PROVA.SAV "Scheda di prova" "sole#/a#ora/l#r#m/eroe#" "sule#/a#ora/l#x#./....#"
    {
        echo "$to_card_player"
        echo "move 300 150"
        echo "wait 300"
        echo "shot board"
        echo "key F5"
        echo "wait 300"
        echo "shot view"
        echo "move 360 170"
        echo "wait 300"
        echo "shot dragged"
        echo "key x"
        echo "wait 300"
        echo "shot closed"
        echo "move 780 580"
        echo "wait 300"
        echo "key F7"
        echo "wait 300"
        echo "shot entered"
        echo "key x"
        echo "key ShiftF1"
        echo "wait 300"
        echo "shot solution"
        echo "key x"
        echo "$leave_nosave"
    } | script "mini$1"
    run_game "mini$1"
}
miniature 1
keep mini1 view play_err_words
keep mini1 dragged play_err_dragged
keep mini1 entered play_summary_entered
keep mini1 solution play_summary_solution
miniature 2
keep mini2 view play_err_letters
pixels differ "$work/mini1/view.png" "$work/mini2/view.png" 300 150 59 54
pixels same "$work/mini1/board.png" "$work/mini1/closed.png" 296 212 221 184
# Dragged from (300, 150) to (360, 170): the box follows, the screen it left
# comes back (beside the pointer drawn in the first shot).
pixels differ "$work/mini1/board.png" "$work/mini1/dragged.png" 360 170 59 54
pixels same "$work/mini1/board.png" "$work/mini1/dragged.png" 325 150 35 20
# The summary opened at (780, 580) is moved back to end at the corner; the
# drag's range then keeps it 10 pixels from the edges.
pixels differ "$work/mini1/closed.png" "$work/mini1/entered.png" 720 500 80 100
pixels same "$work/mini1/closed.png" "$work/mini1/entered.png" 0 0 720 600
pixels same "$work/mini1/closed.png" "$work/mini1/entered.png" 0 0 800 500
pixels same "$work/mini1/closed.png" "$work/mini1/entered.png" 790 0 10 600
pixels same "$work/mini1/closed.png" "$work/mini1/entered.png" 0 590 800 10

# The option panel with the checked mode and the delete-all action.
rm -rf "$user/PLAYER"
player OPT '\001\005\002\002\001\005'
{
    echo "$to_card_player"
    echo "key ShiftDel"
    echo "key ShiftF10"
    echo "wait 300"
    echo "shot values"
    echo "key x"
    echo "$leave_nosave"
} | script options
run_game options
keep options values play_options_checked

# The background chooser: Up from 1 gives 11, Down gives 1 again; Enter
# applies 2 and stores it in the player's option file; Escape after two Down
# keeps the board as it was and writes nothing.
rm -rf "$user/PLAYER"
player BG '\001\005\000\001\000\001'
{
    echo "$to_card_player"
    echo "key F6"
    echo "wait 300"
    echo "shot one"
    echo "key Up"
    echo "wait 300"
    echo "shot eleven"
    echo "key Down"
    echo "wait 300"
    echo "shot again"
    echo "key Down"
    echo "key Enter"
    echo "move 700 500"
    echo "wait 500"
    echo "shot two"
    echo "key F6"
    echo "key Down"
    echo "key Down"
    echo "key Esc"
    echo "wait 500"
    echo "shot escaped"
    echo "$leave_nosave"
} | script chooser
run_game chooser
keep chooser one play_bg_one
keep chooser eleven play_bg_eleven
keep chooser two play_bg_two
shot_differ chooser one eleven 340 240 100 100
shot_same chooser one again 340 240 100 100
shot_differ chooser one two 0 0 200 200
shot_same chooser two escaped 0 0 690 600
[ "$(od -An -tu1 -v "$(user_file PLAYER/BG/OPTION.OPT)" | tr -s ' \n' ' ' | sed 's/^ //; s/ $//')" = "1 5 0 1 0 2" ] ||
    fail "the chooser stored $(od -An -tu1 "$(user_file PLAYER/BG/OPTION.OPT)")"

# Background 0 in the option file plays on background 4 and keeps 4 in the
# setting: Enter in the chooser at once stores it.
background_run() {
    rm -rf "$user/PLAYER"
    player "$1" "\\001\\005\\000\\001\\000\\00$2"
    {
        echo "$to_card_player"
        echo "shot board"
        echo "key F6"
        echo "key Enter"
        echo "wait 300"
        echo "$leave_nosave"
    } | script "bg$2"
    run_game "bg$2"
}
background_run ZERO 0
[ "$(od -An -tu1 -v "$(user_file PLAYER/ZERO/OPTION.OPT)" | tr -s ' \n' ' ' | sed 's/^ //; s/ $//')" = "1 5 0 1 0 4" ] ||
    fail "background 0 was stored as $(od -An -tu1 "$(user_file PLAYER/ZERO/OPTION.OPT)")"
background_run FOUR 4
pixels same "$work/bg0/board.png" "$work/bg4/board.png" 0 0 800 600

# A large card: pop-ups of the last column open to the left, those of the
# last row above; with the panel at the top its first row takes no click.
full_card grande 15 13
rm -rf "$user/PLAYER"
player BIG '\001\005\000\001\000\005'
{
    echo "$to_card_player"
    echo "move 400 580"
    echo "wait 300"
    echo "shot plain"
    echo "click right 665 82"
    echo "wait 300"
    echo "shot right"
    echo "move 400 580"
    echo "click right 147 526"
    echo "wait 300"
    echo "shot bottom"
    echo "move 400 580"
    echo "wait 300"
    echo "key F2"
    echo "click left 147 82"
    echo "type abc"
    echo "key Enter"
    echo "wait 300"
    echo "key F2"
    echo "key F2"
    echo "$leave_save"
} | script big
run_game big
keep big right play_popup_right
keep big bottom play_popup_bottom
# (14, 0): beside would pass the right edge; the box lies at (352, 92).
pixels differ "$work/big/plain.png" "$work/big/right.png" 352 92 300 100
pixels same "$work/big/plain.png" "$work/big/right.png" 684 92 116 100
# (0, 12): below would pass the bottom edge; the box lies at (157, 413).
pixels differ "$work/big/plain.png" "$work/big/bottom.png" 157 413 300 100
expect_grid PLAYER/BIG/GRANDE.SAV "$(printf '...............%.0s/' $(seq 13) | sed 's,/$,,')"
