#!/bin/bash
# The options screen as a user meets it: every setting changed and confirmed
# into the player's "option.opt"; changes left with the leave button keep the
# old settings; a named option file saved (unlimited helps as 255) and loaded.
set -euo pipefail
source "$(dirname "$0")/lib/screens.bash"
screens_work options
player PIA

reopen='wait 1500
key Enter
wait 1500'

# Centres of the controls: the four modes, the three error views, the two
# marks, unlimited, plus, minus; the gems of confirm, leave, load, save.
{
    echo "$choose_and_open"
    cat <<'S'
shot defaults
click left 186 258
click left 530 226
click left 451 311
click left 451 349
click left 407 420
click left 483 420
click left 483 420
wait 200
shot changed
click left 676 496
S
} | script every
run_game every
keep every defaults options_defaults
keep every changed options_changed
expect_bytes PLAYER/PIA/OPTION.OPT "1 98 3 2 1 5"

# Changes left with the leave button: the screen opened again shows the
# settings, and confirming it writes them unchanged. Page Up and Page Down
# act as plus and minus.
{
    echo "$choose_and_open"
    cat <<'S'
move 400 60
wait 100
shot loaded
click left 186 162
click left 451 311
key PgUp
key PgUp
key PgDn
click left 676 541
S
    echo "$reopen"
    cat <<'S'
move 400 60
wait 100
shot reopened
key Down
key Enter
wait 1500
S
} | script leave
run_game leave
# The panels of the choices and marks, and the counter (the pointer lies
# above them).
for shot in loaded reopened; do
    regions same "$work/every/changed.png" 80 108 "$work/leave/$shot.png" 80 108 640 270
    regions same "$work/every/changed.png" 339 402 "$work/leave/$shot.png" 339 402 42 37
done
expect_bytes PLAYER/PIA/OPTION.OPT "1 98 3 2 1 5"

# A named file: saved from the values on screen (not confirmed), left, then
# loaded, which closes the screen with its values in force.
{
    echo "$choose_and_open"
    cat <<'S'
click left 186 194
click left 530 162
click left 451 311
click left 407 420
click left 128 541
wait 300
shot prompt
type Prova1
wait 100
shot prompt_typed
key Enter
wait 300
click left 676 541
S
    echo "$reopen"
    cat <<'S'
click left 128 496
wait 300
type rovax
key Backspace
key Enter
S
    echo "$reopen"
    cat <<'S'
shot after_load
click left 676 496
wait 1500
S
} | script named
run_game named
keep named prompt_typed options_prompt
keep named after_load options_loaded
expect_bytes ROVA.OPT "0 255 1 0 1 5"
expect_bytes PLAYER/PIA/OPTION.OPT "0 255 1 0 1 5"
echo ok
