#!/bin/bash
# "tessella fast" in a real SDL window on a private Xvfb server, driven with
# xdotool as a person would: the title, the menu (one-pixel nudges of the
# host pointer and fullscreen toggles leave its highlight alone, and Enter
# opens the item chosen with the keys), a new player typed in, a new card
# picked in the chooser, one word typed on the board, the save, and the exit
# dialog. Screenshots of the X server go to $OUT_DIR/screens/window_*.png;
# the player's description file and the progress file written are checked.
# Skips when the X tools are not installed.
set -euo pipefail
: "${TESSELLA_BIN:?}" "${TOOL_BIN:?}" "${DATA_DIR:?}" "${OUT_DIR:?}"
LIMIT=${WINDOW_SMOKE_LIMIT:-300}

for tool in Xvfb xdotool xwd convert compare; do
    if ! command -v "$tool" > /dev/null; then
        echo "SKIP: $tool is not installed (apt-get install xvfb xdotool x11-apps imagemagick)"
        exit 0
    fi
done

# The whole test runs under its own time limit; at the limit the trap below
# ends the game and the server.
if [ -z "${WINDOW_SMOKE_TIMED:-}" ]; then
    WINDOW_SMOKE_TIMED=1 exec timeout -k 30 "$LIMIT" bash "$0" "$@"
fi

WINDOW_NAME=window
source "$(dirname "$0")/lib/window.bash"

# The chooser's first card: easy cards first (the level that begins the
# description, else the name), then by the number the name ends with.
first_card() {
    local f d name level num
    for f in "$DATA_DIR"/data/cdf/*.[cC][dD][fF]; do
        d=$("$TOOL_BIN" cdf source "$f" | sed -n 's/^descrizione: *//p' | sed -n 1p | tr A-Z a-z)
        name=$(basename "$f" | tr a-z A-Z)
        level=3
        for text in "$d" "$(echo "$name" | tr A-Z a-z)"; do
            case $text in facil*) level=0 ;; medi*) level=1 ;; diffic*) level=2 ;; *) continue ;; esac
            break
        done
        num=$(echo "${name%.CDF}" | grep -o '[0-9]*$' || true)
        if [ -n "$num" ]; then num=$((10#$num + 1)); else num=0; fi
        printf '%d %07d %s\n' "$level" "$num" "$name"
    done | LC_ALL=C sort | sed -n 1p | awk '{ print $3 }'
}

# The word to type: on the first card of the chooser, the first word across
# whose first cell starts no word down, so a click on it asks no direction.
# Sets word, word_x, word_y, card_w, card_h and card.
pick_word() {
    local cdf
    cdf=$(first_card)
    [ -n "$cdf" ] || fail "no card in $DATA_DIR/data/cdf"
    card=${cdf%.CDF}
    "$TOOL_BIN" cdf source "$(find "$DATA_DIR/data/cdf" -maxdepth 1 -iname "$cdf")" > "$work/card.src" ||
        fail "cannot read card $card"
    read -r word word_x word_y card_w card_h < <(awk '
        /^griglia:/ { grid = 1; next }
        grid && /^$/ { grid = 0 }
        grid { row[h++] = $0 }
        END {
            w = length(row[0])
            for (y = 0; y < h; y++) for (x = 0; x < w - 1; x++) {
                c = substr(row[y], x + 1, 1); r = substr(row[y], x + 2, 1)
                l = x > 0 ? substr(row[y], x, 1) : "#"
                u = y > 0 ? substr(row[y - 1], x + 1, 1) : "#"
                d = y < h - 1 ? substr(row[y + 1], x + 1, 1) : "#"
                if (c == "#" || l != "#" || r == "#" || (u == "#" && d != "#")) continue
                s = substr(row[y], x + 1); sub(/#.*/, "", s)
                print s, x, y, w, h
                exit
            }
        }' "$work/card.src")
    [ -n "${word:-}" ] || fail "card $card has no word to type"
}

# The board's first cell, as the play screen places it: the grid centred
# between the frame pieces 8, 9, 11, 12 and 14 of gadgets.mff.
board_origin() {
    mkdir -p "$work/gadgets"
    local names
    mapfile -t names < <("$TOOL_BIN" mff list "$DATA_DIR/gfx/gadgets.mff" | awk '{ print $1 }')
    [ "${#names[@]}" -gt 14 ] || fail "gadgets.mff holds ${#names[@]} members"
    "$TOOL_BIN" mff extract "$DATA_DIR/gfx/gadgets.mff" "${names[8]}" "${names[9]}" "${names[11]}" \
        "${names[12]}" "${names[14]}" "$work/gadgets" > /dev/null || fail "cannot extract gadgets.mff"
    size() { od -An -tu1 -N2 "$work/gadgets/${names[$1]}"; }
    local w8 h8 h9 w11 w12 h14
    read -r w8 h8 < <(size 8)
    read -r _ h9 < <(size 9)
    read -r w11 _ < <(size 11)
    read -r w12 _ < <(size 12)
    read -r _ h14 < <(size 14)
    sch_x=$(((800 - 37 * card_w - w11 - w12) / 2 + w8 + 5))
    sch_y=$(((600 - 37 * card_h - h9 - h14) / 2 + h8 + 5))
}

pick_word
board_origin
start_xvfb
start_game
[ "$scale" -ge 1 ] && [ "$screen_w" = $((800 * scale)) ] && [ "$screen_h" = $((600 * scale)) ] ||
    fail "the window is ${screen_w}x${screen_h}, not a multiple of 800x600"

# The keyboard goes to the window, the pointer stays off it until the menu.
xdo windowfocus --sync "$window" || fail "cannot give the window the keyboard"
convert -size "${screen_w}x${screen_h}" xc:black "$work/ref.ppm"

await "the opening picture"
shot opening
await "the title"
shot title
key Return
await "the main menu"
shot menu

# The host pointer enters the window and moves by single pixels: the game's
# pointer moves by as much, so the highlight the keys chose stays (40 pixels
# of motion would move it), also after two fullscreen toggles; Enter then
# opens that item, the options screen, as drawn headless by the same keys.
small=800
# menu_changed A B: pixels that differ between two grabs in the middle of
# the items (x 300 to 500 of the screen), between the animated pieces.
menu_changed() {
    local crop="$((200 * scale))x$((600 * scale))+$((300 * scale))+0"
    convert "$1" -crop "$crop" +repage "$work/band_a.ppm"
    convert "$2" -crop "$crop" +repage "$work/band_b.ppm"
    changed "$work/band_a.ppm" "$work/band_b.ppm"
}
nudge() {
    local i
    for ((i = 0; i < $1; i++)); do
        xdo mousemove_relative -- "$2" "$3"
        sleep 0.1
    done
    sleep 0.6
}
xdo mousemove --window "$window" $((400 * scale)) $((520 * scale))
sleep 0.6
nudge 3 1 0
key Down
key Down
sleep 0.6
grab "$work/menu_keys.ppm"
nudge 6 0 1
nudge 6 0 -1
nudge 4 -1 0
grab "$work/menu_nudged.ppm"
moved=$(menu_changed "$work/menu_keys.ppm" "$work/menu_nudged.ppm")
[ "$moved" -lt "$small" ] || fail "one-pixel nudges changed $moved pixels of the menu"
key F11
sleep 1.5
key F11
sleep 1.5
eval "$(xdo getwindowgeometry --shell "$window")"
screen_x=$X screen_y=$Y
nudge 3 0 1
grab "$work/menu_toggled.ppm"
moved=$(menu_changed "$work/menu_keys.ppm" "$work/menu_toggled.ppm")
[ "$moved" -lt "$small" ] || fail "fullscreen toggles and nudges changed $moved pixels of the menu"
printf 'key Enter\nwait 300\nkey Down\nkey Down\nwait 300\nkey Enter\nwait 1500\nshot options\n' > "$work/options.txt"
"$TESSELLA_BIN" --headless --script "$work/options.txt" --shots "$work/headless" --user "$work/headless-user" \
    --data "$DATA_DIR" fast > /dev/null 2>&1 || fail "the headless run to the options screen failed"
cp "$work/ref.ppm" "$work/ref_menu.ppm"
key Return
await "the options screen"
convert "$work/headless/options.png" "$work/options_headless.ppm"
grab "$work/options_window.ppm"
if [ "$scale" = 1 ]; then
    moved=$(changed "$work/options_headless.ppm" "$work/options_window.ppm")
    [ "$moved" -lt "$small" ] || fail "Enter opened a screen $moved pixels away from the options screen"
fi
shot options
click 676 541
await "the main menu again"
key Up
key Up

# Item 1, the player chooser: the "new" button (Up from the list), a name.
key Return
await "the player chooser"
key Up
key Return
xdo type --delay 150 mario
sleep 0.5
shot player
key Return
await "the main menu with a player"
desc=$(find "$user" -ipath "$user/player/mario/desc.txt" | sed -n 1p)
[ -n "$desc" ] || fail "no desc.txt for the new player mario"
[ "$(stat -c %s "$desc")" = 28 ] || fail "desc.txt is $(stat -c %s "$desc") bytes"

# Item 3 (Down skips the disabled item 2), the first card of the list.
key Down
key Return
await "the card chooser"
click 230 265
shot cards
key Return
await "the board of $card"

x=$((sch_x + 37 * word_x + 18))
y=$((sch_y + 37 * word_y + 18))
click "$x" "$y"
xdo type --delay 150 "$word"
key Return
xdo mousemove --window "$window" $((790 * scale)) $((590 * scale))
sleep 0.8
shot board
key Escape
await "the save question"
shot question
key x
await "the main menu after the card"
sav=$(find "$user" -ipath "$user/player/mario/$card.sav" | sed -n 1p)
[ -n "$sav" ] || fail "no progress file for $card in mario's folder: $(cd "$user" && find . -type f)"

key Escape
await "the exit dialog"
shot exit
key s
for ((t = 0; t < 200; t++)); do
    kill -0 "$game_pid" 2> /dev/null || break
    sleep 0.1
done
kill -0 "$game_pid" 2> /dev/null && fail "tessella still runs after the exit dialog"
status=0
wait "$game_pid" || status=$?
game_pid=""
[ "$status" = 0 ] || fail "tessella ended with status $status"

# The progress file: the word at its place, nothing else entered; the user's
# folder holds only what the player made.
"$TOOL_BIN" sav dump "$sav" > "$work/sav.txt" || fail "the progress file does not read back"
expected=$(awk -v w="$card_w" -v h="$card_h" -v x="$word_x" -v y="$word_y" -v word="$word" 'BEGIN {
    for (r = 0; r < h; r++) {
        line = ""
        for (c = 0; c < w; c++)
            line = line ((r == y && c >= x && c < x + length(word)) ? substr(word, c - x + 1, 1) : ".")
        print line
    } }')
got=$(sed -n '/^grid:/,$p' "$work/sav.txt" | tail -n +2 | sed 's/^ *//')
[ "$got" = "$expected" ] || fail "the progress file holds
$got
instead of
$expected"
files=$(cd "$user" && find . -type f | tr a-z A-Z | LC_ALL=C sort | paste -sd' ')
wanted=$(printf '%s\n' ./PLAYER/MARIO/DESC.TXT "./PLAYER/MARIO/$card.SAV" | LC_ALL=C sort | paste -sd' ')
[ "$files" = "$wanted" ] || fail "the user's folder holds $files"
echo "window smoke test passed: player mario, card $card, word \"$word\" at ($word_x, $word_y)"
