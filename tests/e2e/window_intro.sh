#!/bin/bash
# "tessella" with its intro in a real SDL window on a private Xvfb server: the
# intro's window closed as a window manager closes it (WM_DELETE_WINDOW)
# ends the game too, with status 0, and no game window opens after it.
# Skips when the X tools, or a C compiler with the X headers for the closing
# message, are missing.
set -euo pipefail
: "${TESSELLA_BIN:?}" "${TOOL_BIN:?}" "${DATA_DIR:?}" "${OUT_DIR:?}"
LIMIT=${WINDOW_INTRO_LIMIT:-120}
for tool in Xvfb xdotool xwd convert compare cc; do
    if ! command -v "$tool" > /dev/null; then
        echo "SKIP: $tool is not installed"
        exit 0
    fi
done
if [ -z "${WINDOW_INTRO_TIMED:-}" ]; then
    WINDOW_INTRO_TIMED=1 exec timeout -k 30 "$LIMIT" bash "$0" "$@"
fi
WINDOW_NAME=window-intro
source "$(dirname "$0")/lib/window.bash"

# The close button of a window manager, which this server has not got.
cat > "$work/close.c" <<'C'
#include <X11/Xlib.h>
#include <stdlib.h>
int main(int argc, char **argv) {
    Display *d = argc == 2 ? XOpenDisplay(NULL) : NULL;
    if (!d) return 1;
    XEvent e = {0};
    e.xclient.type = ClientMessage;
    e.xclient.window = (Window)strtoul(argv[1], NULL, 0);
    e.xclient.message_type = XInternAtom(d, "WM_PROTOCOLS", False);
    e.xclient.format = 32;
    e.xclient.data.l[0] = XInternAtom(d, "WM_DELETE_WINDOW", False);
    e.xclient.data.l[1] = CurrentTime;
    XSendEvent(d, e.xclient.window, False, NoEventMask, &e);
    XCloseDisplay(d);
    return 0;
}
C
if ! cc -o "$work/close" "$work/close.c" -lX11 2> "$work/cc.log"; then
    echo "SKIP: no X headers or library to build the closing message: $(sed -n 1p "$work/cc.log")"
    exit 0
fi

start_xvfb
unset WAYLAND_DISPLAY
export SDL_VIDEODRIVER=x11
"$TESSELLA_BIN" --user "$user" --data "$DATA_DIR" > "$work/game.out" 2> "$work/game.err" &
game_pid=$!

# The intro's window: 640 x 480 times the scale, once its frames play.
window=""
for ((t = 0; t < 300; t++)); do
    kill -0 "$game_pid" 2> /dev/null || fail "tessella ended before the intro's window opened"
    for w in $(xdotool search --onlyvisible --name '^Tessella$' 2> /dev/null || true); do
        eval "$(xdo getwindowgeometry --shell "$w")"
        if [ $((WIDTH * 3)) = $((HEIGHT * 4)) ] && [ $((WIDTH % 640)) = 0 ]; then window=$w; fi
    done
    [ -z "$window" ] || break
    sleep 0.1
done
[ -n "$window" ] || fail "no 640x480 window of the intro"
eval "$(xdo getwindowgeometry --shell "$window")"
screen_x=$X screen_y=$Y screen_w=$WIDTH screen_h=$HEIGHT
convert -size "${screen_w}x${screen_h}" xc:black "$work/ref.ppm"
await "the intro's frames"
shot intro

"$work/close" "$window" || fail "cannot send the closing message"
for ((t = 0; t < 150; t++)); do
    kill -0 "$game_pid" 2> /dev/null || break
    if xdotool search --onlyvisible --name '^Tessella$' 2> /dev/null | grep -v "^$window\$" > /dev/null; then
        fail "a game window opened after the intro's window was closed"
    fi
    sleep 0.1
done
kill -0 "$game_pid" 2> /dev/null && fail "tessella still runs after its intro's window was closed"
status=0
wait "$game_pid" || status=$?
game_pid=""
[ "$status" = 0 ] || fail "tessella ended with status $status"
[ ! -s "$work/game.err" ] || fail "tessella printed: $(cat "$work/game.err")"
echo "window intro test passed: the intro's window closed ends the game"
