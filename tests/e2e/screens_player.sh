#!/bin/bash
# The player chooser as a user meets it: a new player typed in (its folder and
# its 28-byte "desc.txt"), the rules of the name field, an existing player
# typed again (the chooser stays), and an existing player picked from the
# list with other letter case, whose "option.opt" is then in force.
set -euo pipefail
source "$(dirname "$0")/lib/screens.bash"
screens_work player

# A new player: item 1, the "new" button (Up lights it, Enter presses it).
script new <<'S'
key Enter
wait 300
key Enter
wait 1500
shot chooser
key Up
key Enter
wait 300
type mario
wait 100
shot typing
key Enter
wait 1500
shot menu
key Esc
wait 300
key s
S
before=$(date +%F)
run_game new
after=$(date +%F)
keep new chooser player_empty
keep new typing player_typing
desc=$(user_file PLAYER/MARIO/DESC.TXT)
[ -n "$desc" ] || fail "no desc.txt for mario"
[ "$(stat -c %s "$desc")" = 28 ] || fail "desc.txt is $(stat -c %s "$desc") bytes"
date_bytes() { local y m d; IFS=- read -r y m d <<<"$1"; y=$((10#$y)); echo "$((10#$d)) $((10#$m)) $((y % 256)) $((y / 256))"; }
text=$(printf 'Nessuna descrizione' | od -An -tu1 -v | tr -s ' \n' ' ' | sed 's/^ //; s/ $//')
got=$(bytes "$desc")
ok=0
for day in "$before" "$after"; do
    d=$(date_bytes "$day")
    [ "$got" = "$d $d 19 $text" ] && ok=1
done
[ "$ok" = 1 ] || fail "desc.txt holds $got"
[ -z "$(user_file PLAYER/MARIO/OPTION.OPT)" ] || fail "a new player got an option file"

# The field takes lower-case letters only, seven at most.
script field <<'S'
key Enter
wait 300
key Enter
wait 1500
key Up
key Enter
wait 300
type Roberti no9
wait 100
shot field
key Enter
wait 1500
S
run_game field
[ -n "$(user_file PLAYER/OBERTIN)" ] || fail "the field did not keep obertin: $(ls "$user/PLAYER")"

# Existing players, in capitals on disk. Typing an existing name keeps the
# chooser open; then "2" selects luigi and the take button (the second, lit
# with Down from the "new" button) chooses him.
rm -rf "$user/PLAYER"/*
player ANNA
player LUIGI '\001\007\002\001\001\005'
# Luigi's own description, which nothing may write over.
printf '\001\002\320\007\001\002\320\007\005luigi' > "$user/PLAYER/LUIGI/DESC.TXT"
script existing <<'S'
key Enter
wait 300
key Enter
wait 1500
shot list
key Up
key Enter
wait 300
type anna
key Enter
wait 500
shot still
key 2
wait 200
key Down
key Down
wait 200
shot taken
key Enter
wait 1500
shot menu
key Down
key Down
wait 300
key Enter
wait 1500
shot options
key PgUp
wait 300
shot options_plus
key Down
key Enter
wait 1500
S
run_game existing
keep existing list player_list
keep existing taken player_selected
keep existing options options_luigi
# The chooser stayed open on the existing name, showing its list.
regions same "$work/existing/list.png" 172 246 "$work/existing/still.png" 172 246 218 218
[ "$(ls "$user/PLAYER" | sort | tr '\n' ' ')" = "ANNA LUIGI " ] || fail "players now: $(ls "$user/PLAYER")"
[ "$(od -An -c "$user/PLAYER/LUIGI/DESC.TXT" | tr -d ' \n')" = '001002320\a001002320\a005luigi' ] ||
    fail "the existing player was created again"
# His settings were in force: one more help, the rest as his file said.
expect_bytes PLAYER/LUIGI/OPTION.OPT "1 8 2 1 1 5"
echo ok
