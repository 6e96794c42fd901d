#!/bin/bash
# Long loops of the save faults that ctest runs briefly:
#  1. the unit tests that kill a save at every step and run two writers
#     beside a reader, repeated;
#  2. the real game saving a card again and again, killed with SIGKILL at a
#     random moment, round after round: the progress file is always a whole
#     one (the old or a new), the next start removes what the killed game
#     left, and a second game on the same folder is refused meanwhile.
# Ends with a summary line; exit status 0 when nothing failed. Not part of
# ctest: it takes minutes.
#
# usage: tests/soak/saves.sh [--build DIR] [--rounds N]
set -euo pipefail

repo=$(cd "$(dirname "$0")/../.." && pwd)
build="$repo/build"
rounds=200
while [ $# -gt 0 ]; do
    case "$1" in
        --build) build=$2; shift ;;
        --rounds) rounds=$2; shift ;;
        -h | --help) sed -n '2,12p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
        *) echo "saves.sh: unknown argument $1 (see --help)" >&2; exit 2 ;;
    esac
    shift
done
game="$build/tessella" tool="$build/tools/tessella-tool"
[ -x "$game" ] && [ -x "$tool" ] && [ -x "$build/tests/test_game_saves" ] ||
    { echo "saves.sh: build $build first (tessella, tessella-tool, the tests)" >&2; exit 2; }
failures=0
log() { echo "soak-saves: $*" >&2; }
bad() { log "FAIL: $*"; failures=$((failures + 1)); }

log "1. the unit loops, $((rounds / 10 + 1)) times"
"$build/tests/test_game_saves" --gtest_repeat=$((rounds / 10 + 1)) \
    --gtest_filter='Saves.AKillAtEveryStep*:Saves.TwoWritersAndAReader*' > /dev/null 2>&1 ||
    bad "the unit loops failed (run $build/tests/test_game_saves to see which)"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
data="$work/data" user="$work/user"
cp -r "$build/data" "$data"
rm -rf "$data/data/cdf" && mkdir -p "$data/data/cdf"
{ echo "descrizione: Facile - Scheda di prova"; cat "$repo/tests/e2e/lib/prova.txt"; } > "$work/prova.src"
"$tool" cdf build "$work/prova.src" "$data/data/cdf/prova.cdf" > /dev/null
mkdir -p "$user/PLAYER/ANNA"

# One script: Anna's card opened, a word typed, left with a save, many times
# over (the first time through "Nuova scheda", then through "Continua").
{
    printf 'key Enter\nwait 300\nkey Enter\nwait 1500\nkey 1\nkey Down\nkey Down\nkey Enter\nwait 1500\n'
    printf 'key Down\nkey Enter\nwait 1500\nclick left 230 265\nkey Enter\nwait 3000\n'
    for ((i = 0; i < 200; i++)); do
        if ((i % 2)); then w=ora x=$((314 + 74 + 18)) y=$((230 + 37 + 18)); else w=eroe x=$((314 + 18)) y=$((230 + 111 + 18)); fi
        printf 'click left %d %d\ntype %s\nkey Enter\nwait 200\nkey Esc\nwait 300\nkey x\nwait 1500\n' "$x" "$y" "$w"
        printf 'key Up\nkey Enter\nwait 1500\nclick left 230 265\nkey Enter\nwait 3000\n'
    done
} > "$work/loop.txt"

log "2. $rounds rounds of the game killed while it saves"
for ((r = 0; r < rounds; r++)); do
    "$game" --headless --script "$work/loop.txt" --data "$data" --user "$user" --time-limit 100000 fast \
        > /dev/null 2> "$work/game.err" &
    pid=$!
    sleep "0.$((RANDOM % 10))$((RANDOM % 10))"
    # Meanwhile the folder is held: a second game says so and leaves.
    if ((r % 20 == 0)) && kill -0 "$pid" 2> /dev/null; then
        status=0
        "$game" --headless --script "$work/loop.txt" --data "$data" --user "$user" fast > "$work/second.out" 2>&1 ||
            status=$?
        kill -0 "$pid" 2> /dev/null && [ "$status" != 1 ] && bad "round $r: a second game ran on a held folder ($status)"
    fi
    kill -KILL "$pid" 2> /dev/null || true
    wait "$pid" 2> /dev/null || true
    sav=$(find "$user" -ipath "$user/player/anna/prova.sav" | sed -n 1p)
    if [ -n "$sav" ]; then
        size=$(stat -c %s "$sav")
        [ "$size" = $((270 + 20)) ] || bad "round $r: PROVA.SAV holds $size bytes"
        "$tool" sav dump "$sav" > /dev/null 2>&1 || bad "round $r: PROVA.SAV does not read back"
    fi
done
# The next start removes what the killed games left.
printf 'wait 100\n' > "$work/start.txt"
"$game" --headless --script "$work/start.txt" --data "$data" --user "$user" fast > /dev/null 2>&1 ||
    bad "the game after the kills did not start"
strays=$(find "$user" -name '*.$$$' | wc -l)
[ "$strays" = 0 ] || bad "$strays temporaries left after a start"
[ -s "$user/PLAYER/ANNA/DESC.TXT" ] || bad "Anna has no desc.txt"

if [ "$failures" = 0 ]; then
    log "ok: $rounds kills, no file damaged, nothing left behind"
else
    log "$failures failures"
fi
[ "$failures" = 0 ]
