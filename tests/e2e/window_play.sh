#!/bin/bash
# "tessella fast" in a real SDL window on a private Xvfb server, as a hand
# plays it: the mouse wheel and End/Home on the crossword chooser's list, a
# summary box dragged by five pixels (it moves by five, from where it stands),
# and a click on a button's label in the player chooser (it presses the
# button). Skips when the X tools are not installed.
set -euo pipefail
: "${TESSELLA_BIN:?}" "${TOOL_BIN:?}" "${DATA_DIR:?}" "${OUT_DIR:?}"
LIMIT=${WINDOW_PLAY_LIMIT:-300}
for tool in Xvfb xdotool xwd convert compare; do
    if ! command -v "$tool" > /dev/null; then
        echo "SKIP: $tool is not installed (apt-get install xvfb xdotool x11-apps imagemagick)"
        exit 0
    fi
done
if [ -z "${WINDOW_PLAY_TIMED:-}" ]; then
    WINDOW_PLAY_TIMED=1 exec timeout -k 30 "$LIMIT" bash "$0" "$@"
fi
WINDOW_NAME=window-play
source "$(dirname "$0")/lib/window.bash"

# crop IN X Y W H OUT: a rectangle of the game's screen out of a grab.
crop() { convert "$1" -crop "$(($4 * scale))x$(($5 * scale))+$(($2 * scale))+$(($3 * scale))" +repage "$6"; }
# box_left A B: the leftmost column (in game pixels) where grab B differs
# from grab A.
box_left() {
    compare -metric AE "$1" "$2" -compose src -highlight-color white -lowlight-color black "$work/diff.png" 2> /dev/null || true
    local x
    x=$(convert "$work/diff.png" -trim -format '%X' info: | tr -d '+')
    echo $((x / scale))
}

start_xvfb
start_game
xdo windowfocus --sync "$window" || fail "cannot give the window the keyboard"
convert -size "${screen_w}x${screen_h}" xc:black "$work/ref.ppm"

await "the opening picture"
await "the title"
key Return
await "the main menu"

# Item 3, the crossword chooser of the whole library.
key Down
key Return
await "the card chooser"
xdo mousemove --window "$window" $((260 * scale)) $((300 * scale))
sleep 0.5
grab "$work/list0.png"
for ((n = 0; n < 3; n++)); do xdo click --window "$window" 5; sleep 0.2; done
sleep 0.8
grab "$work/list1.png"
crop "$work/list0.png" 150 256 215 120 "$work/rows0.png"
crop "$work/list1.png" 150 256 215 120 "$work/rows1.png"
[ "$(changed "$work/rows0.png" "$work/rows1.png")" -gt 50 ] || fail "the wheel did not scroll the list"
shot lists_wheel
key End
sleep 0.5
grab "$work/list2.png"
crop "$work/list2.png" 150 256 215 120 "$work/rows2.png"
[ "$(changed "$work/rows1.png" "$work/rows2.png")" -gt 50 ] || fail "End did not show the list's end"
key Home
key Return
await "the board"

# The summary (F7) opened with the pointer in the corner lies where it fits,
# far from the pointer; five pixels of the hand move it by five.
xdo mousemove --window "$window" $((780 * scale)) $((580 * scale))
sleep 0.8
grab "$work/board.png"
key F7
sleep 0.8
grab "$work/box0.png"
left0=$(box_left "$work/board.png" "$work/box0.png")
xdo mousemove --window "$window" $((775 * scale)) $((580 * scale))
sleep 1
grab "$work/box1.png"
shot drag
left1=$(box_left "$work/board.png" "$work/box1.png")
moved=$((left0 - left1))
[ "$moved" -ge 3 ] && [ "$moved" -le 7 ] || fail "five pixels of the hand moved the box from x $left0 to x $left1"
key Return
sleep 0.5
key Escape
await "the save question"
key n
await "the main menu after the card"

# Item 1 (Up, past the disabled item 2), then a click on the label "Esci":
# the chooser ends as the button does.
key Up
key Return
await "the player chooser"
click 565 355
await "the main menu after the player chooser"
key Escape
await "the exit dialog"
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
echo "window play test passed: wheel, End, a box dragged by $moved pixels, a label clicked"
