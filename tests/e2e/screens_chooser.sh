#!/bin/bash
# The crossword chooser as a user meets it: the new-card list scrolled, a card
# clicked (its size in the panel) and started; clicks below the last name or
# on the row under the window choose nothing; Escape cancels; a player with a
# card in progress gets menu item 2, whose list holds that card alone, while
# his new-card list leaves it out.
set -euo pipefail
source "$(dirname "$0")/lib/screens.bash"
screens_work chooser
sizes=("5 4" "7 7" "9 6" "6 5" "10 8" "12 9" "8 3" "4 4" "11 10")
for i in 1 2 3 4 5 6 7 8 9; do card "scheda0$i" ${sizes[$((i - 1))]}; done

# Menu item 3 (item 2 is disabled without a player).
new_card='key Enter
wait 300
key Down
wait 300
key Enter
wait 1500'

# No player: nine cards. The down arrow moves the list by one row and the
# marker to (1 + 5) * 80 / 9 = 53. Pixel row 376 lies under the window, and
# Enter without a selection does nothing; then row 6 (scheda07, 8 x 3) is
# clicked and started.
{
    echo "$new_card"
    cat <<'S'
shot list
click left 422 378
wait 300
shot scrolled
click left 250 376
key Enter
wait 300
shot row376
click left 250 366
wait 300
shot selected
key Enter
wait 1500
shot play
key Esc
wait 1000
key s
wait 1500
S
} | script nobody
run_game nobody
keep nobody list chooser_list
keep nobody scrolled chooser_scrolled
keep nobody selected chooser_selected
# The marker: its picture now 53 rows lower.
regions same "$work/nobody/list.png" 417 257 "$work/nobody/scrolled.png" 417 310 10 16
regions differ "$work/nobody/list.png" 147 256 "$work/nobody/scrolled.png" 147 256 220 120
# Row 376 and Enter left the panel and the screen as they were.
regions same "$work/nobody/scrolled.png" 147 254 "$work/nobody/row376.png" 147 254 220 120
regions same "$work/nobody/scrolled.png" 524 245 "$work/nobody/row376.png" 524 245 117 115
regions differ "$work/nobody/row376.png" 524 245 "$work/nobody/selected.png" 524 245 117 115
# The card started is scheda07: left with its progress saved, the progress
# file lies beside the card.
[ -n "$(user_file DATA/CDF/SCHEDA07.SAV)" ] || fail "scheda07 was not played: $(find "$user" -iname '*.sav')"

# Escape cancels: back to the menu, nothing played.
{
    echo "$new_card"
    cat <<'S'
click left 250 266
key Esc
wait 1500
shot menu
S
} | script cancel
rm -f "$(user_file DATA/CDF/SCHEDA07.SAV)"
run_game cancel
[ -z "$(find "$user" -iname '*.sav')" ] || fail "a card was played after Escape"

# A player with scheda03 in progress: item 2 is enabled (Down from item 1
# reaches it) and lists scheda03 alone; a click on the second row, under the
# only name, selects nothing, so Enter stays; row 1 is then started.
player PIA
{
    printf 'KELPART\001\000'
    head -c 256 /dev/zero
    printf '\115\000\001\011\006'
    head -c 54 /dev/zero | tr '\0' ' '
} > "$user/PLAYER/PIA/SCHEDA03.SAV"
choose_pia=$choose_first_player
{
    echo "$choose_pia"
    cat <<'S'
shot menu
key Down
wait 300
key Enter
wait 1500
shot continue
click left 250 286
key Enter
wait 300
shot continue_empty_row
click left 250 266
wait 300
shot continue_selected
key Enter
wait 1500
key Esc
wait 1000
key s
wait 1500
S
} | script continue
run_game continue
keep continue menu menu_player_with_cards
keep cancel menu menu_no_player
regions differ "$work/cancel/menu.png" 210 185 "$work/continue/menu.png" 210 185 380 40
keep continue continue_selected chooser_continue
regions same "$work/continue/continue.png" 524 245 "$work/continue/continue_empty_row.png" 524 245 117 115
# Played again and saved: the progress file is the play screen's own now.
sav=$(user_file PLAYER/PIA/SCHEDA03.SAV)
[ "$(od -An -tu1 -j265 -N1 "$sav" | tr -d ' ')" != 77 ] || fail "scheda03 was not played"

# His new-card list leaves scheda03 out: its third row is scheda04.
{
    echo "$choose_pia"
    cat <<'S'
key Down
key Down
wait 300
key Enter
wait 1500
click left 250 306
wait 300
shot new_for_pia
key Enter
wait 1500
key Esc
wait 1000
key s
wait 1500
S
} | script newpia
run_game newpia
keep newpia new_for_pia chooser_player
[ -n "$(user_file PLAYER/PIA/SCHEDA04.SAV)" ] || fail "scheda04 was not played: $(find "$user" -iname '*.sav')"
echo ok
