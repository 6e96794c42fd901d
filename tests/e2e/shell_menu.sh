#!/usr/bin/env bash
# The main menu of "tessella fast": the title, the menu reached with a key,
# moving with keys and with the mouse, and the exit dialog: "s" leaves at
# once, Enter right after it opens stays, Right then Enter leaves, Escape in
# the menu opens it and declining it comes back with the exit item current;
# closing the window ends the game the same way.
set -euo pipefail
source "$(dirname "$0")/lib/shell.bash"
shell_work shell-menu

# The band between the decorations of every item: the six items, no pointer,
# no animation.
items=(200 110 600 500)
# Where the exit dialog shows.
dialog=(300 240 500 360)

script leave <<'S'
shot title
key Enter
shot menu
key Esc
shot exit
key s
shot never
S
run_game leave "$DATA_DIR" fast
[ "$status" = 0 ] || fail "leave: status $status: $(cat "$work/leave.err")"
shot_exists leave never && fail "\"s\" did not leave at once"
same_region "$work/leave/menu.png" "$work/leave/exit.png" "${dialog[@]}" && fail "Escape showed no exit dialog"
grep -q Errore "$work/leave.out" && fail "leave: $(cat "$work/leave.out")"
keep leave title shell_title
keep leave menu shell_menu
keep leave exit shell_exit_dialog

script stay <<'S'
key Enter
key Up
shot menu6
key Esc
key Enter
shot stayed
key Esc
key Right
shot right
key Enter
shot never
S
run_game stay "$DATA_DIR" fast
[ "$status" = 0 ] || fail "stay: status $status"
shot_exists stay stayed || fail "Enter right after the dialog opened left the game"
same_region "$work/stay/menu6.png" "$work/stay/stayed.png" "${items[@]}" ||
    fail "after staying the menu is not back with the exit item current"
shot_exists stay never && fail "Right then Enter did not leave"
keep stay menu6 shell_menu_exit_current
keep stay right shell_exit_dialog_yes

script escape <<'S'
key Enter
key Esc
key n
shot back
key Enter
shot again
key s
shot never
S
run_game escape "$DATA_DIR" fast
[ "$status" = 0 ] || fail "escape: status $status"
same_region "$work/stay/menu6.png" "$work/escape/back.png" "${items[@]}" ||
    fail "declining the dialog opened by Escape did not come back on the exit item"
same_region "$work/escape/back.png" "$work/escape/again.png" "${dialog[@]}" &&
    fail "Enter on the exit item did not open the dialog"
shot_exists escape never && fail "escape: \"s\" did not leave"

script mouse <<'S'
key Enter
key Down
shot key3
key Up
move 400 300
shot mouse3
click right
shot right
key Down
key Down
key Down
click left
shot dialog
key s
shot never
S
run_game mouse "$DATA_DIR" fast
[ "$status" = 0 ] || fail "mouse: status $status"
same_region "$work/mouse/key3.png" "$work/mouse/mouse3.png" "${items[@]}" ||
    fail "moving the mouse down did not move the selection by one item"
same_region "$work/mouse/mouse3.png" "$work/mouse/right.png" "${items[@]}" ||
    fail "a right click changed the menu"
same_region "$work/mouse/right.png" "$work/mouse/dialog.png" "${dialog[@]}" &&
    fail "a left click on the exit item did not choose it"
shot_exists mouse never && fail "mouse: \"s\" did not leave"
keep mouse key3 shell_menu_new_card

# The end of the input closes the window: on the title, in the menu and in
# the exit dialog the game ends as through the dialog.
for at in "" "key Enter" $'key Enter\nkey Esc'; do
    printf '%s\n' "$at" | script close
    run_game close "$DATA_DIR" fast
    [ "$status" = 0 ] || fail "closing after [$at]: status $status: $(cat "$work/close.err")"
    [ -s "$work/close.out" ] && fail "closing after [$at] printed: $(cat "$work/close.out")"
done
echo "shell_menu: ok"
