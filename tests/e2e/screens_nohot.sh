#!/bin/bash
# The screens without their hot-spot tables: with player.hot missing the
# player is chosen with the keys; with option.hot cut to ten entries the
# options screen paints nothing where entries are absent and still saves,
# changes and confirms with the keys; with scheda.hot missing Escape leaves
# the crossword chooser.
set -euo pipefail
source "$(dirname "$0")/lib/screens.bash"
screens_work nohot
card prova 5 5
rm "$data/gfx/player.hot" "$data/gfx/scheda.hot"
head -n 11 "$DATA_DIR/gfx/option.hot" | sed '1s/.*/10/' > "$data/gfx/option.hot"
player LUIGI '\001\007\002\001\001\005'

{
    echo "$choose_and_open"
    cat <<'S'
move 400 60
wait 100
shot options
key Down
key Down
key Down
key Down
key Enter
wait 300
shot prompt
type x
key Enter
wait 300
key PgUp
key Down
key Enter
wait 1500
key Up
wait 300
key Enter
wait 1500
key Enter
wait 300
shot chooser
key Esc
wait 1500
shot menu
S
} | script keys
run_game keys
keep keys options options_without_entries
expect_bytes X.OPT "1 7 2 1 1 5"
expect_bytes PLAYER/LUIGI/OPTION.OPT "1 8 2 1 1 5"
# The prompt shows the clean picture on the other page: where the table has
# no entries (the choices, the marks) nothing was painted.
regions same "$work/keys/options.png" 80 108 "$work/keys/prompt.png" 80 108 640 270
# Enter without a selection stayed in the chooser, Escape left it.
regions differ "$work/keys/chooser.png" 0 0 "$work/keys/menu.png" 0 0 800 600
[ -z "$(find "$user" -iname '*.sav')" ] || fail "a card was played"
echo ok
