#!/bin/bash
# Helps and the end of a card: a help fills its word and the count in the
# option panel goes down; with unlimited helps it reads "infiniti"; a refused
# help costs nothing; F1 without helps keeps the insert action. A card solved
# by helps shows the completion message, then the save question: Escape there
# leaves without a file, another key writes the solved progress file.
set -euo pipefail
source "$(dirname "$0")/lib/play.bash"
play_work help
prova_card

top=$(cell 0 0)
ora=$(cell 2 1)
# The value column of the option panel, and its helps row.
panel="key ShiftF10
wait 300"
helps_row="225 298 350 16"

rm -rf "$user/PLAYER"
player HELP '\001\005\000\001\000\005'
{
    echo "$to_card_player"
    echo "$panel"
    echo "shot five"
    echo "key Esc"
    echo "key F1"
    echo "click left $ora"
    echo "wait 1000"
    echo "key F1"
    echo "click left $(cell 0 3)"
    echo "wait 1000"
    echo "$panel"
    echo "shot three"
    echo "key Esc"
    echo "key F10"
    echo "wait 300"
    echo "shot keys"
    echo "key Esc"
    echo "$leave_save"
} | script count
run_game count
keep count three play_options_values
keep count keys play_options_keys
shot_differ count five three $helps_row
expect_grid PLAYER/HELP/PROVA.SAV "...../..ora/...../eroe."

# A help that would contradict a complete crossing word is refused: the
# wrong "xale" locks (0, 0) in the bound mode, so "sole" is not given and the
# count stays.
rm -rf "$user/PLAYER"
player REFUSE '\001\005\001\001\000\005'
{
    echo "$to_card_player"
    echo "click left $top"
    echo "wait 300"
    echo "key v"
    echo "key Enter"
    echo "type xale"
    echo "key Enter"
    echo "wait 500"
    echo "$panel"
    echo "shot before"
    echo "key Esc"
    echo "key F1"
    echo "click left $top"
    echo "wait 300"
    echo "key Enter"
    echo "wait 1000"
    echo "$panel"
    echo "shot after"
    echo "key Esc"
    echo "$leave_save"
} | script refuse
run_game refuse
shot_same refuse before after $helps_row
expect_grid PLAYER/REFUSE/PROVA.SAV "x..../a..../l..../e...."

# Unlimited helps read "infiniti"; without helps F1 leaves the insert action.
rm -rf "$user/PLAYER"
player NOHELP '\001\000\000\001\000\005'
{
    echo "$to_card_player"
    echo "key F1"
    echo "click left $ora"
    echo "type ora"
    echo "key Enter"
    echo "wait 500"
    echo "$leave_save"
} | script nohelp
run_game nohelp
expect_grid PLAYER/NOHELP/PROVA.SAV "...../..ora/...../....."

# Solving with unlimited helps: every word by a help.
solve="key F1
click left $top
wait 300
key Enter
wait 1000
click left $top
wait 300
key v
key Enter
wait 1000
click left $(cell 2 0)
wait 1000
click left $(cell 3 0)
wait 1000
click left $ora
wait 1000
click left $(cell 4 1)
wait 1000
$panel
shot infiniti
key Esc
click left $(cell 0 3)
wait 1500
shot done"
solve_card() {
    rm -rf "$user/PLAYER"
    player SOLVE '\001\377\000\001\000\005'
    {
        echo "$to_card_player"
        echo "$solve"
        echo "key Enter"
        echo "wait 300"
        echo "key Enter"
        echo "wait 300"
        echo "shot question"
        echo "key $1"
        echo "wait 2000"
        echo "shot menu"
    } | script "solve$1"
    run_game "solve$1"
}
solve_card Esc
keep solveEsc infiniti play_options_infiniti
keep solveEsc done play_msg_done
keep solveEsc question play_msg_save
[ -z "$(user_file PLAYER/SOLVE/PROVA.SAV)" ] || fail "Escape after the completion saved a file"
solve_card x
expect_sav PLAYER/SOLVE/PROVA.SAV "Scheda di prova" "sole#/a#ora/l#r#m/eroe#" "sole#/a#ora/l#r#m/eroe#"
