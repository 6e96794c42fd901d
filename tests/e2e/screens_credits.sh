#!/bin/bash
# The credits as a user meets them: item 5 shows the picture with its lines
# of text at once (fast start), a key ends them and the menu comes back.
set -euo pipefail
source "$(dirname "$0")/lib/screens.bash"
screens_work credits

# Item 5: Down passes the disabled item 2.
script credits <<'S'
key Enter
wait 300
shot menu
key Down
key Down
key Down
wait 300
key Enter
wait 1000
shot credits
key x
wait 2000
shot back
key Esc
wait 300
key s
S
run_game credits
keep credits credits credits
# The picture is shown whole (its frame at the top is not the scratch page
# of the text lines), with text stippled on the lines 50 pixels apart: the
# first line's band differs from the empty fifth line's band.
regions differ "$work/credits/menu.png" 0 0 "$work/credits/credits.png" 0 0 800 600
regions varied "$work/credits/credits.png" 0 0 150 20
regions varied "$work/credits/credits.png" 200 50 400 30
regions differ "$work/credits/credits.png" 200 50 "$work/credits/credits.png" 200 250 400 30
# Back on the menu after the key.
regions same "$work/credits/menu.png" 200 10 "$work/credits/back.png" 200 10 400 85
echo ok
