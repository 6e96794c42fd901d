# Helpers of the real-window tests: a private Xvfb server, xdotool with
# time limits, grabs of the game's window, waits for a new screen that has
# settled, keys and clicks as a hand makes them, and the clean-up of the game
# and the server at exit. Sourced after the caller has set WINDOW_NAME, run
# itself under a time limit and checked the X tools; expects OUT_DIR.
: "${OUT_DIR:?}"

work="$OUT_DIR/e2e-${WINDOW_NAME:-window}-$$"
rm -rf "$work"
mkdir -p "$work" "$OUT_DIR/screens"
user="$work/user"
xvfb_pid="" game_pid=""

# In the sanitizer build: the D-Bus library that SDL uses keeps a buffer to
# the end of the process, which is not ours to free.
printf 'leak:libdbus-1.so\n' > "$work/lsan.supp"
export LSAN_OPTIONS="suppressions=$work/lsan.supp:print_suppressions=0${LSAN_OPTIONS:+:$LSAN_OPTIONS}"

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
trap 'echo "FAIL: the test ran longer than $LIMIT s" >&2; exit 1' TERM

# On a failure the window as it is, and every screen awaited before, go to
# $OUT_DIR/window-failure/ for a look.
fail() {
    echo "FAIL: $*" >&2
    local keep="$OUT_DIR/${WINDOW_NAME:-window}-failure"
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

# start_game: "tessella fast" in a window of the private server, the host
# pointer parked in the corner; sets game_pid, window, the window's place and
# size on the screen (screen_x, screen_y, screen_w, screen_h) and its scale.
start_game() {
    local t
    unset WAYLAND_DISPLAY
    export SDL_VIDEODRIVER=x11
    xdo mousemove 0 0
    "$TESSELLA_BIN" --user "$user" --data "$DATA_DIR" fast > "$work/game.out" 2> "$work/game.err" &
    game_pid=$!
    window=""
    for ((t = 0; t < 300; t++)); do
        kill -0 "$game_pid" 2> /dev/null || fail "tessella ended before its window opened"
        window=$(xdotool search --onlyvisible --name '^Tessella$' 2> /dev/null | sed -n 1p || true)
        [ -z "$window" ] || break
        sleep 0.1
    done
    [ -n "$window" ] || fail "no window named Tessella"
    eval "$(xdo getwindowgeometry --shell "$window")"
    screen_x=$X screen_y=$Y screen_w=$WIDTH screen_h=$HEIGHT
    scale=$((screen_w / 800))
}
