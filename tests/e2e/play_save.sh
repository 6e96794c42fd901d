#!/bin/bash
# Leaving a card: "n" leaves without a file, Escape returns to the board as it
# was, another key writes the progress file byte for byte (beside the card
# without a player, in the player's folder with one); the card opened again
# shows its letters; an already solved card asks whether to start again;
# closing the window during play keeps what was typed.
set -euo pipefail
source "$(dirname "$0")/lib/play.bash"
play_work save
prova_card
solution="sole#/a#ora/l#r#m/eroe#"

ora=$(cell 2 1)
eroe=$(cell 0 3)
board="296 212 221 184"

# "n": no file.
{
    echo "$to_card"
    echo "click left $ora"
    echo "type ora"
    echo "key Enter"
    echo "wait 500"
    echo "$leave_nosave"
} | script nosave
run_game nosave
[ -z "$(user_file DATA/CDF/PROVA.SAV)" ] || fail "\"n\" wrote a progress file"

# Escape at the question: the board as it was; then another word and a save
# beside the card.
{
    echo "$to_card"
    echo "click left $ora"
    echo "type ora"
    echo "key Enter"
    echo "move 700 500"
    echo "wait 500"
    echo "shot before"
    echo "key Esc"
    echo "wait 300"
    echo "key Esc"
    echo "wait 500"
    echo "shot back"
    echo "click left $eroe"
    echo "type eroe"
    echo "key Enter"
    echo "move 700 500"
    echo "wait 500"
    echo "shot saved"
    echo "$leave_save"
} | script escape
run_game escape
shot_same escape before back $board
expect_sav DATA/CDF/PROVA.SAV "Scheda di prova" "$solution" "...../..ora/...../eroe."

# Opened again without a player, the letters are there.
{
    echo "$to_card"
    echo "move 700 500"
    echo "wait 500"
    echo "shot reopened"
    echo "$leave_nosave"
} | script reopen
run_game reopen
pixels same "$work/escape/saved.png" "$work/reopen/reopened.png" $board

# With a player the file goes to his folder; the card is then in his list
# (menu item 2) and comes back with its letters.
player ANNA '\001\005\000\001\000\005'
{
    echo "$to_card_player"
    echo "click left $ora"
    echo "type ora"
    echo "key Enter"
    echo "move 700 500"
    echo "wait 500"
    echo "shot saved"
    echo "$leave_save"
} | script player
run_game player
expect_sav PLAYER/ANNA/PROVA.SAV "Scheda di prova" "$solution" "...../..ora/...../....."
{
    echo "key Enter"
    echo "wait 300"
    echo "key Enter"
    echo "wait 1500"
    echo "key 1"
    echo "key Down"
    echo "key Down"
    echo "key Enter"
    echo "wait 1500"
    echo "key Down"
    echo "wait 300"
    echo "key Enter"
    echo "wait 1500"
    echo "click left 230 265"
    echo "key Enter"
    echo "wait 3000"
    echo "move 700 500"
    echo "wait 500"
    echo "shot reopened"
    echo "$leave_nosave"
} | script continue
run_game continue
pixels same "$work/player/saved.png" "$work/continue/reopened.png" $board

# A solved card asks once: "n" keeps the grid, another key empties it.
solved() {
    put_sav PLAYER/ANNA/PROVA.SAV "Scheda di prova" "$solution" "$solution"
    {
        echo "$to_card_player"
        echo "wait 500"
        echo "shot asked"
        echo "key $1"
        echo "move 700 500"
        echo "wait 1000"
        echo "shot board"
        echo "$leave_save"
    } | script "solved$1"
    run_game "solved$1"
}
solved n
keep solvedn asked play_msg_solved
expect_sav PLAYER/ANNA/PROVA.SAV "Scheda di prova" "$solution" "$solution"
solved a
expect_sav PLAYER/ANNA/PROVA.SAV "Scheda di prova" "$solution" "...../...../...../....."
pixels differ "$work/solvedn/board.png" "$work/solveda/board.png" $board

# The window closed (the script ends) during play: what was typed is saved;
# closed without a change, no file is written.
rm -rf "$user/PLAYER"
player PIA '\001\005\000\001\000\005'
{
    echo "$to_card_player"
    echo "click left $eroe"
    echo "type eroe"
    echo "key Enter"
    echo "wait 500"
    echo "click left $ora"
    echo "type or"
} | script closed
run_game closed
expect_grid PLAYER/PIA/PROVA.SAV "...../..or./...../eroe."
rm -rf "$user/PLAYER"
player PIA '\001\005\000\001\000\005'
{
    echo "$to_card_player"
    echo "click left $ora"
    echo "type ora"
    echo "key Esc"
    echo "wait 500"
} | script untouched
run_game untouched
[ -z "$(user_file PLAYER/PIA/PROVA.SAV)" ] || fail "closing without a change wrote a progress file"
