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

work="$OUT_DIR/e2e-window-$$"
rm -rf "$work"
mkdir -p "$work" "$OUT_DIR/screens"
user="$work/user"
xvfb_pid="" game_pid=""

# stop PID: ends a process this script started, forcibly when it lingers.
stop() {
    local t
    [ -n "$1" ] || return 0
    kill "$1" 2> /dev/null || return 0
    for ((t = 0; t < 50; t++)); do
        kill -0 "$1" 2> /dev/null || break
        sleep 0.1
    done
    kill -KILL "$1" 2> /dev/null || true
    wait "$1" 2> /dev/null || true
}
cleanup() {
    stop "$game_pid"
    stop "$xvfb_pid"
    [ -n "${KEEP_WORK:-}" ] || rm -rf "$work"
}
trap cleanup EXIT
trap 'echo "FAIL: the smoke test ran longer than $LIMIT s" >&2; exit 1' TERM

# On a failure the window as it is, and every screen awaited before, go to
# $OUT_DIR/window-failure/ for a look.
fail() {
    echo "FAIL: $*" >&2
    local keep="$OUT_DIR/window-failure"
    rm -rf "$keep"
    mkdir -p "$keep"
    [ -z "${screen_w:-}" ] || grab "$keep/now.png" 2> /dev/null || true
    cp "$work"/seen_*.png "$work/game.err" "$keep/" 2> /dev/null || true
    [ ! -s "$work/game.err" ] || sed 's/^/  tessella: /' "$work/game.err" >&2
    echo "  screens seen: $keep" >&2
    exit 1
}

# A display number that no server holds, from :99 up; another server may take
# one between the look and the start, so a server that dies is retried higher.
start_xvfb() {
    local n t
    for ((n = 99; n < 200; n++)); do
        [ -e "/tmp/.X$n-lock" ] || [ -e "/tmp/.X11-unix/X$n" ] && continue
        Xvfb ":$n" -screen 0 1024x768x24 -nolisten tcp -noreset > "$work/xvfb.log" 2>&1 &
        xvfb_pid=$!
        for ((t = 0; t < 100; t++)); do
            if ! kill -0 "$xvfb_pid" 2> /dev/null; then
                wait "$xvfb_pid" 2> /dev/null || true
                xvfb_pid=""
                break
            fi
            if DISPLAY=":$n" timeout 5 xdotool getdisplaygeometry > /dev/null 2>&1; then
                export DISPLAY=":$n"
                return 0
            fi
            sleep 0.1
        done
        [ -z "$xvfb_pid" ] || { kill "$xvfb_pid" 2> /dev/null || true; xvfb_pid=""; }
    done
    fail "no display could be started: $(cat "$work/xvfb.log")"
}

xdo() { timeout 10 xdotool "$@"; }

# grab FILE: the game's window as the X server shows it.
grab() {
    timeout 10 xwd -root -silent | convert xwd:- -crop "${screen_w}x${screen_h}+${screen_x}+${screen_y}" +repage "$1"
}

# Pixels that differ between two grabs; a fade or a new screen changes most of
# them, the menu's animated pieces or a blinking cell a few thousand at most.
changed() { compare -metric AE "$1" "$2" null: 2>&1 | awk '{ print int($1) }'; }
lit() { awk -v m="$(convert "$1" -format '%[fx:mean]' info:)" 'BEGIN { exit !(m > 0.02) }'; }
threshold=6000
seen=0

# await WHAT: waits until the window shows a new screen (far from the last
# one awaited, not black) that has stopped changing, and keeps it as the
# reference for the next wait.
await() {
    local deadline=$((SECONDS + 60)) prev="$work/prev.ppm" cur="$work/cur.ppm"
    rm -f "$prev"
    while ((SECONDS < deadline)); do
        kill -0 "$game_pid" 2> /dev/null || fail "tessella ended while waiting for $1"
        grab "$cur"
        if [ "$(changed "$cur" "$work/ref.ppm")" -gt "$threshold" ] && lit "$cur"; then
            if [ -f "$prev" ] && [ "$(changed "$cur" "$prev")" -lt "$threshold" ]; then
                cp "$cur" "$work/ref.ppm"
                seen=$((seen + 1))
                convert "$cur" "$work/seen_$(printf %02d "$seen").png"
                return 0
            fi
            cp "$cur" "$prev"
        else
            rm -f "$prev"
        fi
        sleep 0.25
    done
    fail "the window never showed $1"
}

# shot NAME: the window now, kept for review.
shot() { grab "$OUT_DIR/screens/window_$1.png"; }

key() { xdo key --delay 150 "$@"; sleep 0.4; }

# click X Y: the left button at (X, Y) of the game's screen, after a move
# there and a nudge (a pointer warped into the window may reach it as an
# entry without a motion), held down as long as a hand does, until the
# window shows that the click did something.
click() {
    local try before="$work/before.ppm" after="$work/after.ppm"
    for ((try = 0; try < 3; try++)); do
        xdo mousemove --window "$window" $(($1 * scale + 1)) $(($2 * scale))
        sleep 0.2
        xdo mousemove --window "$window" $(($1 * scale)) $(($2 * scale))
        sleep 0.4
        grab "$before"
        xdo mousedown 1
        sleep 0.15
        xdo mouseup 1
        sleep 0.8
        grab "$after"
        if [ "$(changed "$before" "$after")" -gt 100 ]; then
            [ "$try" = 0 ] || echo "note: the click at ($1, $2) took $((try + 1)) tries" >&2
            return 0
        fi
    done
    fail "a click at ($1, $2) changed nothing"
}

# The chooser's first card: easy cards first (the level that begins the
# description, else the name), then by the number the name ends with.
first_card() {
    local f d name level num
    for f in "$DATA_DIR"/data/cdf/*.[cC][dD][fF]; do
        d=$("$TOOL_BIN" cdf source "$f" | sed -n 's/^descrizione: *//p' | head -n 1 | tr A-Z a-z)
        name=$(basename "$f" | tr a-z A-Z)
        level=3
        for text in "$d" "$(echo "$name" | tr A-Z a-z)"; do
            case $text in facil*) level=0 ;; medi*) level=1 ;; diffic*) level=2 ;; *) continue ;; esac
            break
        done
        num=$(echo "${name%.CDF}" | grep -o '[0-9]*$' || true)
        if [ -n "$num" ]; then num=$((10#$num + 1)); else num=0; fi
        printf '%d %07d %s\n' "$level" "$num" "$name"
    done | LC_ALL=C sort | head -n 1 | awk '{ print $3 }'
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
unset WAYLAND_DISPLAY
export SDL_VIDEODRIVER=x11

# In the sanitizer build: the D-Bus library that SDL uses keeps a buffer to
# the end of the process, which is not ours to free.
printf 'leak:libdbus-1.so\n' > "$work/lsan.supp"
export LSAN_OPTIONS="suppressions=$work/lsan.supp${LSAN_OPTIONS:+:$LSAN_OPTIONS}"

xdo mousemove 0 0
"$TESSELLA_BIN" --user "$user" --data "$DATA_DIR" fast > "$work/game.out" 2> "$work/game.err" &
game_pid=$!

window=""
for ((t = 0; t < 300; t++)); do
    kill -0 "$game_pid" 2> /dev/null || fail "tessella ended before its window opened"
    window=$(xdotool search --onlyvisible --name '^Tessella$' 2> /dev/null | head -n 1 || true)
    [ -z "$window" ] || break
    sleep 0.1
done
[ -n "$window" ] || fail "no window named Tessella"
eval "$(xdo getwindowgeometry --shell "$window")"
screen_x=$X screen_y=$Y screen_w=$WIDTH screen_h=$HEIGHT
scale=$((screen_w / 800))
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
desc=$(find "$user" -ipath "$user/player/mario/desc.txt" | head -n 1)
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
sav=$(find "$user" -ipath "$user/player/mario/$card.sav" | head -n 1)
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
