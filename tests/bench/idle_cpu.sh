#!/bin/bash
# Processor time of tessella waiting in a real window: a private Xvfb server,
# the game driven with xdotool to the main menu, the card chooser and the
# board, and on each screen the process's time (all threads, from /proc)
# over a quiet stretch, with its wake-ups (context switches of all threads),
# resident size and threads. Not a test: a measurement anyone can run.
#
#   tests/bench/idle_cpu.sh [seconds per screen]      (default 20)
#
# TESSELLA_BIN and DATA_DIR choose the game and its data (default: build/);
# SETTLE the seconds a screen is given to appear before it is measured;
# IDLE_SHOTS a folder for a picture of each screen measured (needs xwd and
# ImageMagick).
# Needs Xvfb and xdotool.
set -euo pipefail
here=$(cd "$(dirname "$0")/../.." && pwd)
TESSELLA_BIN=${TESSELLA_BIN:-$here/build/tessella}
DATA_DIR=${DATA_DIR:-$here/build/data}
secs=${1:-20}

for tool in Xvfb xdotool; do
    command -v "$tool" > /dev/null || { echo "idle_cpu: $tool is not installed" >&2; exit 2; }
done
[ -x "$TESSELLA_BIN" ] || { echo "idle_cpu: no $TESSELLA_BIN (build it first)" >&2; exit 2; }

work=$(mktemp -d)
xvfb_pid="" game_pid=""
stop() {
    [ -n "$1" ] || return 0
    kill "$1" 2> /dev/null || return 0
    for ((t = 0; t < 50; t++)); do kill -0 "$1" 2> /dev/null || break; sleep 0.1; done
    kill -KILL "$1" 2> /dev/null || true
    wait "$1" 2> /dev/null || true
}
cleanup() { stop "$game_pid"; stop "$xvfb_pid"; rm -rf "$work"; }
trap cleanup EXIT

for ((n = 99; n < 200; n++)); do
    [ -e "/tmp/.X$n-lock" ] || [ -e "/tmp/.X11-unix/X$n" ] && continue
    Xvfb ":$n" -screen 0 1024x768x24 -nolisten tcp -noreset > "$work/xvfb.log" 2>&1 &
    xvfb_pid=$!
    for ((t = 0; t < 50; t++)); do
        DISPLAY=":$n" timeout 5 xdotool getdisplaygeometry > /dev/null 2>&1 && break
        sleep 0.1
    done
    if kill -0 "$xvfb_pid" 2> /dev/null; then export DISPLAY=":$n"; break; fi
    xvfb_pid=""
done
[ -n "$xvfb_pid" ] || { echo "idle_cpu: no X server could be started" >&2; exit 2; }
unset WAYLAND_DISPLAY
export SDL_VIDEODRIVER=x11

xdo() { timeout 10 xdotool "$@"; }
xdo mousemove 0 0
"$TESSELLA_BIN" --user "$work/user" --data "$DATA_DIR" fast > "$work/game.out" 2> "$work/game.err" &
game_pid=$!
window=""
for ((t = 0; t < 300; t++)); do
    window=$(xdotool search --onlyvisible --name '^Tessella$' 2> /dev/null | sed -n 1p || true)
    [ -z "$window" ] || break
    sleep 0.1
done
[ -n "$window" ] || { echo "idle_cpu: no window" >&2; exit 1; }
eval "$(xdo getwindowgeometry --shell "$window")"
scale=$((WIDTH / 800))
xdo windowfocus --sync "$window" || true

ticks=$(getconf CLK_TCK)
# cpu_ticks: user and system time of the process and its threads so far.
cpu_ticks() { awk '{ print $14 + $15 }' "/proc/$game_pid/stat"; }
switches() {
    cat /proc/"$game_pid"/task/*/status 2> /dev/null |
        awk '/^(voluntary|nonvoluntary)_ctxt_switches/ { s += $2 } END { print s + 0 }'
}
# measure NAME: the screen now shown, quiet for $secs seconds.
measure() {
    kill -0 "$game_pid" 2> /dev/null || { echo "idle_cpu: tessella ended before $1" >&2; exit 1; }
    sleep "$settle"
    local c0 s0 t0 c1 s1 t1
    c0=$(cpu_ticks) s0=$(switches) t0=$(date +%s.%N)
    sleep "$secs"
    c1=$(cpu_ticks) s1=$(switches) t1=$(date +%s.%N)
    local rss threads
    if [ -n "${IDLE_SHOTS:-}" ] && command -v xwd > /dev/null; then
        mkdir -p "$IDLE_SHOTS"
        xwd -root -silent | convert xwd:- "$IDLE_SHOTS/$1.png" || true
    fi
    rss=$(awk '/^VmRSS/ { print $2 }' "/proc/$game_pid/status")
    threads=$(awk '/^Threads/ { print $2 }' "/proc/$game_pid/status")
    awk -v n="$1" -v c="$((c1 - c0))" -v hz="$ticks" -v s="$((s1 - s0))" -v a="$t0" -v b="$t1" \
        -v rss="$rss" -v th="$threads" 'BEGIN {
            w = b - a
            printf "%-8s cpu %5.2f %% of a core   wake-ups %6.0f/s   resident %6.1f MiB   threads %d\n",
                   n, 100 * c / hz / w, s / w, rss / 1024, th }'
}

settle=${SETTLE:-5}  # seconds for a screen's fade-in to end before it is measured
sleep $((settle + 8))  # the opening picture, then the title waits for a key
xdo key Return
measure menu
xdo key Down       # "Nuova scheda" (the item below is disabled without a player)
sleep 0.5
xdo key Return
measure chooser
xdo mousemove --window "$window" $((231 * scale)) $((265 * scale))
sleep 0.3
xdo mousemove --window "$window" $((230 * scale)) $((265 * scale))
sleep 0.3
xdo click 1
sleep 0.5
xdo key Return
measure play
