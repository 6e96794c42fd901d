#!/bin/bash
# Saves on a real full disk and a real read-only folder (tmpfs mounts in a
# mount namespace of their own), a second game on the same folder, and links
# planted in the user's folder: every failed save says so on stderr and in a
# box, the player stays where he can save again, nothing saved is lost, and
# nothing outside the user's folder is touched.
set -euo pipefail
# Mounts need a namespace of their own: as root, or as a user in a user
# namespace; where neither is allowed the checks cannot run.
if [ -z "${SAVES_IN_NS:-}" ]; then
    for opts in "-m" "-rm"; do
        if unshare $opts --propagation private true 2> /dev/null; then
            exec env SAVES_IN_NS=1 unshare $opts --propagation private bash "$0" "$@"
        fi
    done
    echo "saves_faults: no mount namespace can be made here: skipped"
    exit 0
fi
source "$(dirname "$0")/lib/play.bash"
play_work saves
[ -n "${PLAY_KEEP:-}" ] || trap 'umount "$user" 2> /dev/null || true; rm -rf "$work"' EXIT
prova_card
solution="sole#/a#ora/l#r#m/eroe#"
ora=$(cell 2 1)
eroe=$(cell 0 3)
# Anna's card is in her list: it is reached by "Continua una scheda".
to_continue="$choose_first_player
key Down
wait 300
key Enter
wait 1500
click left 230 265
key Enter
wait 3000"

# run_status NAME: like run_game, leaving the exit status in $status.
run_status() {
    local name=$1
    rm -rf "$work/$name"
    mkdir -p "$work/$name"
    status=0
    "$TESSELLA_BIN" --headless --script "$work/$name.txt" --shots "$work/$name" --data "$data" --user "$user" \
        --time-limit 900 fast > "$work/$name.out" 2> "$work/$name.err" || status=$?
}
said() { grep -qi "salvataggio non riuscito: .*$2" "$work/$1.err" || fail "run $1 did not say \"$2\" on stderr: $(cat "$work/$1.err")"; }

# The user's folder on a 64 KB tmpfs, with Anna's saved progress; then the
# disk is filled.
mount -t tmpfs -o size=64k tmpfs "$user"
player ANNA '\001\005\000\001\000\005'
put_sav PLAYER/ANNA/PROVA.SAV "Scheda di prova" "$solution" "...../..ora/...../....."
old=$(md5sum < "$user/PLAYER/ANNA/PROVA.SAV")
dd if=/dev/zero of="$user/FILL" bs=1k count=200 2> /dev/null || true

# Leaving the card with a save: the box, then the card again; Escape and "n"
# leave it without saving.
{
    echo "$to_continue"
    echo "click left $eroe"
    echo "type eroe"
    echo "key Enter"
    echo "move 700 500"
    echo "wait 500"
    echo "shot typed"
    echo "$leave_save"
    echo "shot box"
    echo "key Enter"
    echo "wait 500"
    echo "shot back"
    echo "$leave_nosave"
} | script full
run_status full
[ "$status" = 0 ] || fail "the full-disk run ended with $status: $(cat "$work/full.err")"
said full "PROVA.SAV: No space left on device"
[ "$(md5sum < "$user/PLAYER/ANNA/PROVA.SAV")" = "$old" ] || fail "the old progress changed on a full disk"
keep full box saves_full_disk
# The box went away and left the board as it was.
shot_same full typed back 296 212 221 184
[ -z "$(find "$user" -name '*.$$$')" ] || fail "temporaries left: $(find "$user" -name '*.$$$')"

# The window closed during play on a full disk: said, and the status says so.
{
    echo "$to_continue"
    echo "click left $eroe"
    echo "type eroe"
    echo "key Enter"
    echo "wait 500"
} | script quitfull
run_status quitfull
[ "$status" != 0 ] || fail "a failed save at the end of the program ended it with status 0"
said quitfull "No space left on device"
[ "$(md5sum < "$user/PLAYER/ANNA/PROVA.SAV")" = "$old" ] || fail "the old progress changed when the program ended"

# With room again the same card saves.
rm "$user/FILL"
{
    echo "$to_continue"
    echo "click left $eroe"
    echo "type eroe"
    echo "key Enter"
    echo "wait 500"
    echo "$leave_save"
} | script room
run_game room
expect_sav PLAYER/ANNA/PROVA.SAV "Scheda di prova" "$solution" "...../..ora/...../eroe."

# A read-only folder: a new player is refused with the box and the chooser's
# choice leaves the menu as it was; the options are not saved and say so.
mount -o remount,ro "$user"
{
    echo "key Enter"
    echo "wait 300"
    echo "key Enter"
    echo "wait 1500"
    echo "key Up"
    echo "key Enter"
    echo "wait 300"
    echo "type nuovo"
    echo "key Enter"
    echo "wait 1500"
    echo "shot refused"
    echo "key Enter"
    echo "wait 1500"
    echo "shot menu"
} | script readonly
run_status readonly
[ "$status" = 0 ] || fail "the read-only run ended with $status: $(cat "$work/readonly.err")"
said readonly "NUOVO"
[ ! -e "$user/PLAYER/NUOVO" ] || fail "a player was made on a read-only folder"
png_check varied "$work/readonly/refused.png" 165 241 470 118 || fail "no box on the refused player"
# The options confirmed (item 4: Anna's card makes item 2 selectable): the
# box, then the options screen again, left with the leave button.
{
    echo "$choose_first_player"
    echo "key Down 3"
    echo "wait 300"
    echo "key Enter"
    echo "wait 1500"
    echo "move 400 60"
    echo "wait 300"
    echo "shot options"
    echo "key Down"
    echo "key Enter"
    echo "wait 1000"
    echo "shot box"
    echo "key Enter"
    echo "move 400 61"
    echo "wait 500"
    echo "shot stayed"
    echo "key Down"
    echo "key Enter"
    echo "wait 1500"
} | script optionsro
run_status optionsro
[ "$status" = 0 ] || fail "the read-only options run ended with $status: $(cat "$work/optionsro.err")"
said optionsro "OPTION.OPT"
png_check varied "$work/optionsro/box.png" 165 241 470 118 || fail "no box on the options not saved"
pixels same "$work/optionsro/options.png" "$work/optionsro/stayed.png" 80 108 640 270
# Without a player a card's progress goes to a folder the user's folder has
# not got yet: the reason given is still the read-only disk.
{
    echo "$to_card"
    echo "$leave_save"
    echo "key Enter"
    echo "wait 500"
    echo "$leave_nosave"
} | script cardro
run_status cardro
[ "$status" = 0 ] || fail "the read-only card run ended with $status: $(cat "$work/cardro.err")"
said cardro "PROVA.SAV: Read-only file system"
mount -o remount,rw "$user"
umount "$user"

# A second game on a folder that a game holds: refused, the files untouched.
rm -rf "$user"/*
player ANNA '\001\005\000\001\000\005'
put_sav PLAYER/ANNA/PROVA.SAV "Scheda di prova" "$solution" "...../..ora/...../....."
before=$(cd "$user" && find . -type f -exec md5sum {} + | sort)
echo "$to_continue" | script second
status=0
(
    exec 9< "$user"
    flock 9
    "$TESSELLA_BIN" --headless --script "$work/second.txt" --data "$data" --user "$user" fast \
        > "$work/second.out" 2> "$work/second.err"
) || status=$?
[ "$status" = 1 ] || fail "a second game on a held folder ended with $status"
grep -q "gia' in uso da un'altra partita" "$work/second.out" || fail "the second game did not say why: $(cat "$work/second.out")"
grep -q "folder is in use by another game: " "$work/second.err" || fail "the second game said nothing on stderr: $(cat "$work/second.err")"
[ "$(cd "$user" && find . -type f -exec md5sum {} + | sort)" = "$before" ] || fail "the second game touched the files"

# Links planted at the old fixed temporaries and a player folder linked out
# of the user's folder: nothing outside changes.
outside="$work/outside"
mkdir -p "$outside/elsewhere"
echo keep > "$outside/victim"
ln -s "$outside/victim" "$user/PLAYER/ANNA/PROVA.\$\$\$"
ln -s "$outside/made" "$user/PLAYER/ANNA/OPTION.\$\$\$"
ln -s "$outside/elsewhere" "$user/PLAYER/LINKED"
{
    echo "$to_continue"
    echo "click left $eroe"
    echo "type eroe"
    echo "key Enter"
    echo "wait 500"
    echo "$leave_save"
} | script links
run_game links
expect_sav PLAYER/ANNA/PROVA.SAV "Scheda di prova" "$solution" "...../..ora/...../eroe."
[ "$(cat "$outside/victim")" = keep ] || fail "a save wrote through a link"
[ ! -e "$outside/made" ] && [ -z "$(ls -A "$outside/elsewhere")" ] || fail "a save created a file outside the user's folder"
# The start removed the stray temporaries (links included) of earlier games.
[ ! -L "$user/PLAYER/ANNA/PROVA.\$\$\$" ] || fail "a stray temporary was left"
echo "saves_faults: ok"
