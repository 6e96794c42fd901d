#!/bin/bash
# Soak run of tessella built with AddressSanitizer and UndefinedBehaviorSanitizer:
#  1. several thousand seeded random actions over every screen (gen_script.py),
#     one game process per episode, all sharing one user's folder: no crash,
#     no sanitizer report (leaks included), no run past its virtual-time limit;
#  2. every game-data file damaged in turn (damage.py: emptied, halved, cut by a
#     byte, header inverted, bytes changed) under a short tour of the screens:
#     the game ends normally or with its start-up error code, never crashes;
#     the animation also through kinetor alone;
#  3. the same for every file the first part left in the user's folder.
# Ends with a summary line; exit status 0 when nothing failed. Not part of
# ctest: it takes minutes.
#
# usage: tests/soak/run.sh [--build DIR] [--seed N] [--actions N] [--jobs N]
#                          [--no-build] [--no-damage] [--damage-only] [--keep]
set -euo pipefail

repo=$(cd "$(dirname "$0")/../.." && pwd)
soak_dir="$repo/tests/soak"
build="$repo/build-soak"
seed=1 actions=5000 jobs=$(nproc) do_build=1 do_soak=1 do_damage=1 keep=0

while [ $# -gt 0 ]; do
    case "$1" in
        --build) build=$2; shift ;;
        --seed) seed=$2; shift ;;
        --actions) actions=$2; shift ;;
        --jobs) jobs=$2; shift ;;
        --no-build) do_build=0 ;;
        --no-damage) do_damage=0 ;;
        --damage-only) do_soak=0 ;;
        --keep) keep=1 ;;
        -h | --help) sed -n '2,15p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
        *) echo "run.sh: unknown argument $1 (see --help)" >&2; exit 2 ;;
    esac
    shift
done
build=$(mkdir -p "$build" && cd "$build" && pwd)

log() { echo "soak: $*" >&2; }

# A tree configured without the sanitizers is somebody's ordinary build.
cache="$build/CMakeCache.txt"
if [ -f "$cache" ] && ! grep -q '^TESSELLA_SANITIZE:BOOL=ON$' "$cache"; then
    if [ "$do_build" = 1 ]; then
        log "$build is a build without the sanitizers; choose another folder with --build"
        exit 2
    fi
    log "warning: $build is not built with the sanitizers: crashes show, leaks do not"
fi

if [ "$do_build" = 1 ]; then
    log "building the sanitizer tree in $build"
    # The data builders run under the sanitizers too; the libraries they draw
    # with keep caches that LeakSanitizer would count.
    ASAN_OPTIONS=detect_leaks=0 cmake -S "$repo" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        -DTESSELLA_SANITIZE=ON -DTESSELLA_TESTS=OFF > "$build/soak-configure.log" 2>&1 ||
        { tail -n 20 "$build/soak-configure.log" >&2; exit 1; }
    ASAN_OPTIONS=detect_leaks=0 cmake --build "$build" -j "$jobs" \
        --target tessella kinetor tessella-tool gamedata > "$build/soak-build.log" 2>&1 ||
        { tail -n 30 "$build/soak-build.log" >&2; exit 1; }
fi
game="$build/tessella"
kinetor="$build/kinetor"
tool="$build/tools/tessella-tool"
data="$build/data"
for f in "$game" "$kinetor" "$tool"; do
    [ -x "$f" ] || { log "no $f: build the tree first (without --no-build)"; exit 1; }
done
[ -d "$data/gfx" ] || { log "no game data in $data"; exit 1; }

work="$build/soak-work"
rm -rf "$work"
mkdir -p "$work/failures"
[ "$keep" = 1 ] || trap 'rm -rf "$work/runs" "$work/damage"' EXIT

runs=0 failures=0 crashes=0 leaks=0 ubs=0 stuck=0 hangs=0 refused=0 startup=0 delivered=0 markers=0

# run_one NAME DIR STATUS-POLICY CMD...: runs one process with the sanitizers
# reporting into DIR/san, then files it under one outcome. The policy says
# which exits are fine: "clean" (0 only), "game" (0, or 1 with the start-up
# error message), "kinetor" (0 to 4, its documented statuses).
run_one() {
    local name=$1 dir=$2 policy=$3
    shift 3
    mkdir -p "$dir/san"
    local status=0
    ASAN_OPTIONS="detect_leaks=1:exitcode=23:log_path=$dir/san/asan:detect_stack_use_after_return=1:check_initialization_order=1:strict_string_checks=1" \
    UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1:log_path=$dir/san/ubsan" \
        timeout -k 10 900 "$@" > "$dir/out.txt" 2> "$dir/err.txt" < /dev/null || status=$?
    echo "$status" > "$dir/status"
    local outcome=ok reports
    reports=$(find "$dir/san" -type f | sed -n 1p)
    if [ -n "$reports" ]; then
        if grep -qs "LeakSanitizer" "$dir"/san/*; then outcome=leak
        elif grep -qs "runtime error" "$dir"/san/*; then outcome=ub
        else outcome=crash; fi
    elif [ "$status" = 124 ] || [ "$status" = 137 ]; then
        outcome=hang
    elif grep -qs "passed its time limit" "$dir/err.txt"; then
        outcome=stuck
    elif [ "$status" -ge 128 ]; then
        outcome=crash
    else
        case "$policy:$status" in
            clean:0 | game:0 | kinetor:[0-4]) ;;
            game:1) grep -qs "Errore verificatosi" "$dir/out.txt" "$dir/err.txt" && outcome=startup || outcome="exit" ;;
            *) outcome="exit" ;;
        esac
    fi
    echo "$outcome" > "$dir/outcome"
    if [ "$outcome" != ok ] && [ "$outcome" != startup ]; then
        local keep_dir="$work/failures/$name"
        rm -rf "$keep_dir"
        cp -r "$dir" "$keep_dir"
        printf '%s\n' "$*" > "$keep_dir/command"
        log "FAIL $name: $outcome (status $status), kept in $keep_dir"
        sed -n '1,12p' "$dir/err.txt" "$dir"/san/* 2> /dev/null | sed 's/^/    /' >&2
    fi
}

# tally DIR: adds a finished run's outcome to the counts.
tally() {
    local outcome
    outcome=$(cat "$1/outcome")
    runs=$((runs + 1))
    case "$outcome" in
        ok) ;;
        startup) startup=$((startup + 1)) ;;
        leak) leaks=$((leaks + 1)); failures=$((failures + 1)) ;;
        ub) ubs=$((ubs + 1)); failures=$((failures + 1)) ;;
        stuck) stuck=$((stuck + 1)); failures=$((failures + 1)) ;;
        hang) hangs=$((hangs + 1)); failures=$((failures + 1)) ;;
        *) crashes=$((crashes + 1)); failures=$((failures + 1)) ;;
    esac
}

# The board's frame pieces, for the episode that solves the first card.
frame_sizes() {
    local names dir="$work/gadgets" n
    mapfile -t names < <("$tool" mff list "$data/gfx/gadgets.mff" | awk '{ print $1 }')
    [ "${#names[@]}" -gt 14 ] || return 1
    mkdir -p "$dir"
    "$tool" mff extract "$data/gfx/gadgets.mff" "${names[@]}" "$dir" > /dev/null || return 1
    local sizes=() wh
    for n in 8 9 11 12 14; do
        read -ra wh < <(od -An -tu1 -N2 "$dir/${names[$n]}")
        sizes+=("${wh[@]}")
    done
    # w8,h8,w11,w12,h9,h14
    echo "${sizes[0]},${sizes[1]},${sizes[4]},${sizes[6]},${sizes[3]},${sizes[9]}"
}

soak_actions=0 episodes=0
if [ "$do_soak" = 1 ]; then
    first=$(find "$data/data/cdf" -maxdepth 1 -iname '*.cdf' -printf '%f\n' | tr a-z A-Z | LC_ALL=C sort | sed -n 1p)
    gen_args=(--seed "$seed" --actions "$actions" --data "$data" --out "$work/soak.txt")
    if [ -n "$first" ] && frame=$(frame_sizes) &&
        "$tool" cdf source "$(find "$data/data/cdf" -maxdepth 1 -iname "$first")" > "$work/first.src"; then
        gen_args+=(--card "$work/first.src" --frame "$frame")
    fi
    python3 "$soak_dir/gen_script.py" "${gen_args[@]}" 2> "$work/gen.log" || { cat "$work/gen.log" >&2; exit 1; }
    soak_actions=$(sed -n 's/^# \([0-9]*\) actions$/\1/p' "$work/soak.txt")
    mkdir -p "$work/episodes"
    awk -v dir="$work/episodes" '/^# episode / { f = sprintf("%s/%04d.txt", dir, $3) } f { print > f }' "$work/soak.txt"
    user="$work/user"
    mkdir -p "$user"
    log "seed $seed: $soak_actions actions in $(ls "$work/episodes" | wc -l) episodes"
    for ep in "$work/episodes"/*.txt; do
        read -r _ _ number kind mode < "$ep"
        dir="$work/runs/episode$number"
        mkdir -p "$dir/shots"
        n=$(grep -c '^[a-z]' "$ep" || true)
        args=(--script "$ep" --shots "$dir/shots" --data "$data" --user "$user" --time-limit $((600 + 4 * n)))
        [ "$mode" = fast ] && args+=(fast)
        run_one "episode$number-$kind" "$dir" clean "$game" "${args[@]}"
        tally "$dir"
        reached=$(find "$dir/shots" -name 'm*.png' | wc -l)
        marks=$(grep -c '^shot m' "$ep" || true)
        delivered=$((delivered + reached))
        markers=$((markers + marks))
        episodes=$((episodes + 1))
        rm -f "$dir"/shots/m*.png
    done
    log "episodes done: $runs runs, $failures failed; markers reached $delivered of $markers"
fi

# The short tour of the damaged-file runs: every screen once, a card played
# and saved, the credits, the exit. Without "fast", so kinetor plays too.
cat > "$work/tour.txt" << 'S'
key Enter
wait 300
key Enter
wait 1500
key Up
key Enter
type zeta
key Enter
wait 1500
key Down
key Down
key Enter
wait 1500
click left 180 198
click left 530 194
click left 406 420
click left 450 311
key PgUp
key Down
key Enter
wait 1500
key Up
key Enter
wait 1500
click left 421 377
click left 230 265
key Enter
wait 3000
click left 400 300
type abcdefghijklmno
key Enter
key F2
key F2
key F5
key Enter
key F7
key Enter
key ShiftF1
key Enter
key F10
key Enter
key F6
key Down
key Enter
click right 300 250
key F1
click left 250 250
key Del
click left 250 250
key Esc
key x
wait 2000
key Down
key Down
key Enter
wait 2000
key Enter
wait 2000
key Esc
wait 300
key s
S
printf 'wait 30000\nshot anim\nkey Enter\n' > "$work/anim.txt"

# damage_run NAME KIND FILE VARIANT: one damaged copy (hard links, the
# damaged file replaced) and its run, in the background pool.
pool=()
damage_run() {
    local name=$1 kind=$2 rel=$3 variant=$4
    local dir="$work/damage/$name"
    mkdir -p "$dir"
    (
        local d="$dir/data" u="$dir/user"
        if [ "$kind" = data ]; then
            cp -al "$data" "$d"
            mkdir -p "$u"
            # A damaged card is the only one, so that the chooser offers it.
            case "$rel" in data/cdf/*)
                find "$d/data/cdf" -maxdepth 1 -type f ! -path "$d/$rel" -delete ;;
            esac
            python3 "$soak_dir/damage.py" "$d/$rel" "$variant" "$seed"
            run_one "$name" "$dir/game" game "$game" --script "$work/tour.txt" --data "$d" --user "$u" \
                --time-limit 900
            if [ "$rel" = ver.fli ]; then
                run_one "$name-kinetor" "$dir/kinetor" kinetor "$kinetor" --script "$work/anim.txt" \
                    --shots "$dir/kinetor" --data "$d" --user "$u" --time-limit 900 ver.fli 100
            fi
        else
            cp -r "$work/user" "$u"
            python3 "$soak_dir/damage.py" "$u/$rel" "$variant" "$seed"
            # The player who owns the file is chosen by his row, and his list
            # holds only the damaged progress file when it is one.
            local owner="" row=0 script="$dir/tour.txt"
            case "$rel" in PLAYER/*/*)
                owner=${rel#PLAYER/}
                owner=${owner%%/*}
                case "$rel" in *.SAV) find "$u/PLAYER/$owner" -maxdepth 1 -name '*.SAV' ! -path "$u/$rel" -delete ;; esac
                row=$(find "$u/PLAYER" -mindepth 1 -maxdepth 1 -type d -printf '%f\n' | LC_ALL=C sort |
                    grep -nx "$owner" | cut -d: -f1) ;;
            esac
            {
                printf 'key Enter\nwait 300\n'
                if [ -n "$owner" ] && [ "$row" -le 7 ]; then
                    printf 'key Enter\nwait 1500\nkey %s\nkey Down\nkey Down\nkey Enter\nwait 1500\n' "$row"
                    printf 'key Down\nkey Enter\nwait 1500\nclick left 230 265\nkey Enter\nwait 3000\n'
                else
                    printf 'key Down\nkey Enter\nwait 1500\nclick left 230 265\nkey Enter\nwait 3000\n'
                fi
                printf 'key a\nclick left 400 300\ntype abc\nkey Enter\nkey F7\nkey Enter\nkey Esc\nkey x\nwait 2000\n'
                printf 'key Esc\nwait 300\nkey s\n'
            } > "$script"
            run_one "$name" "$dir/game" game "$game" --script "$script" --data "$data" --user "$u" \
                --time-limit 900 fast
        fi
        rm -rf "$d" "$u"
    ) &
    pool+=($!)
    if [ "${#pool[@]}" -ge "$jobs" ]; then
        wait "${pool[0]}" || true
        pool=("${pool[@]:1}")
    fi
}

damaged_files=0
if [ "$do_damage" = 1 ]; then
    # The copies share the data's files through hard links: the game must
    # not have written through one.
    sums() { (cd "$data" && find . -type f -exec md5sum {} + | LC_ALL=C sort); }
    sums > "$work/data.md5"
    mapfile -t files < <(cd "$data" && find . -type f -printf '%P\n' | LC_ALL=C sort)
    user_files=()
    if [ -d "$work/user" ]; then
        mapfile -t user_files < <(cd "$work/user" && find . -type f -printf '%P\n' | LC_ALL=C sort)
    fi
    log "damaging ${#files[@]} game-data files and ${#user_files[@]} user files"
    for rel in "${files[@]}"; do
        for variant in empty half short header flips; do
            damage_run "data-$(echo "$rel" | tr / _)-$variant" data "$rel" "$variant"
        done
    done
    for rel in "${user_files[@]}"; do
        for variant in empty half short header flips; do
            damage_run "user-$(echo "$rel" | tr / _)-$variant" user "$rel" "$variant"
        done
    done
    for pid in "${pool[@]}"; do wait "$pid" || true; done
    if ! sums | cmp -s - "$work/data.md5"; then
        log "FAIL: the game data in $data changed during the damaged runs"
        failures=$((failures + 1))
    fi
    damaged_files=$((${#files[@]} + ${#user_files[@]}))
    for outcome in "$work"/damage/*/*/outcome; do
        [ -f "$outcome" ] || continue
        dir=$(dirname "$outcome")
        tally "$dir"
        [ "$(cat "$outcome")" = ok ] && [ "$(basename "$dir")" = game ] && refused=$((refused + 1))
    done
fi

verdict=PASS
[ "$failures" = 0 ] || verdict=FAIL
echo "soak summary: seed $seed; $episodes episodes of $soak_actions actions (markers reached $delivered/$markers);" \
    "$damaged_files damaged files; $runs runs: $refused ended normally after damage, $startup with the start-up" \
    "error; crashes $crashes, leaks $leaks, undefined behaviour $ubs, stuck $stuck, hangs $hangs: $verdict"
[ "$failures" = 0 ]
