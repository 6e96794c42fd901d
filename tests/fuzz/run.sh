#!/usr/bin/env bash
# The fuzz script: configures a clang build with libFuzzer, AddressSanitizer
# and UndefinedBehaviorSanitizer in its own build folder, builds every fuzz
# target, runs them side by side for the given time, and prints one summary
# line per target (executions, crashes) and the totals.
#
#   tests/fuzz/run.sh [SECONDS] [KIND...]     default 60 s, every kind
#
# Environment: FUZZ_BUILD the build folder (default build-fuzz in the source
# tree), FUZZ_JOBS the most targets running at once (default 9).
# Each target grows its corpus in $FUZZ_BUILD/corpus/KIND from the seeds and
# the regressions of tests/fuzz; crashing inputs land in
# $FUZZ_BUILD/artifacts/KIND (copy them to tests/fuzz/regressions/KIND once
# fixed). The exit status is 1 when any target crashed.
set -euo pipefail

src=$(cd "$(dirname "$0")/../.." && pwd)
secs=${1:-60}
shift $(( $# > 0 ? 1 : 0 ))
build=${FUZZ_BUILD:-$src/build-fuzz}
jobs=${FUZZ_JOBS:-9}

if ! [[ "$secs" =~ ^[0-9]+$ ]] || [ "$secs" -eq 0 ]; then
    echo "usage: $0 [SECONDS] [KIND...]" >&2
    exit 2
fi

kinds=("$@")
if [ ${#kinds[@]} -eq 0 ]; then
    for f in "$src"/tests/fuzz/fuzz_*.cpp; do
        k=$(basename "$f" .cpp)
        kinds+=("${k#fuzz_}")
    done
fi

mkdir -p "$build"
CC=${CC:-clang} CXX=${CXX:-clang++} cmake -S "$src" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DTESSELLA_FUZZ=ON -DTESSELLA_SANITIZE=ON >"$build/fuzz-configure.log" 2>&1 ||
    { cat "$build/fuzz-configure.log" >&2; exit 1; }
targets=()
for k in "${kinds[@]}"; do targets+=("fuzz_$k"); done
cmake --build "$build" --target "${targets[@]}" -j "$(nproc)" >"$build/fuzz-build.log" 2>&1 ||
    { tail -50 "$build/fuzz-build.log" >&2; exit 1; }

tmp=$(mktemp -d "${TMPDIR:-/tmp}/tessella-fuzz.XXXXXX")
[ -d /dev/shm ] && tmp_fast=$(mktemp -d /dev/shm/tessella-fuzz.XXXXXX) || tmp_fast=$tmp
pids=()
cleanup() {
    for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
    rm -rf "$tmp" "$tmp_fast"
}
trap cleanup EXIT

export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:allocator_may_return_null=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
export TESSELLA_FUZZ_TMP=$tmp_fast
stamp=$tmp/start
touch "$stamp"

run_one() {
    local k=$1
    mkdir -p "$build/corpus/$k" "$build/artifacts/$k"
    local dirs=("$build/corpus/$k")
    for d in "$src/tests/fuzz/seeds/$k" "$src/tests/fuzz/regressions/$k"; do
        [ -d "$d" ] && dirs+=("$d")
    done
    "$build/tests/fuzz/fuzz_$k" -fork=1 -ignore_crashes=1 -ignore_timeouts=1 -ignore_ooms=1 \
        -max_total_time="$secs" -timeout=25 -rss_limit_mb=2048 -print_final_stats=1 \
        -artifact_prefix="$build/artifacts/$k/" "${dirs[@]}" >"$build/fuzz-$k.log" 2>&1
}

echo "fuzzing ${#kinds[@]} targets for ${secs} s each, at most $jobs at once (logs: $build/fuzz-KIND.log)"
for k in "${kinds[@]}"; do
    while [ "$(jobs -rp | wc -l)" -ge "$jobs" ]; do wait -n || true; done
    run_one "$k" &
    pids+=($!)
done
wait || true
pids=()

total_execs=0
total_crashes=0
printf '%-6s %14s %8s %10s %s\n' target executions crashes corpus "new artifacts"
for k in "${kinds[@]}"; do
    log=$build/fuzz-$k.log
    last=$(grep -E '^#[0-9]+:' "$log" | tail -1 || true)
    execs=$(sed -E 's/^#([0-9]+):.*/\1/' <<<"$last")
    crashes=$(sed -nE 's#.*oom/timeout/crash: ([0-9]+)/([0-9]+)/([0-9]+).*#\1 \2 \3#p' <<<"$last" |
        awk '{ print $1 + $2 + $3 }')
    corpus=$(find "$build/corpus/$k" -type f | wc -l)
    found=$(find "$build/artifacts/$k" -type f -newer "$stamp" \
        \( -name 'crash-*' -o -name 'leak-*' -o -name 'timeout-*' -o -name 'oom-*' \) | wc -l)
    execs=${execs:-0}
    crashes=${crashes:-0}
    [ "$found" -gt "$crashes" ] && crashes=$found
    if [ "$execs" -eq 0 ]; then
        echo "fuzz_$k did not run; see $log" >&2
        crashes=$((crashes + 1))
    fi
    printf '%-6s %14s %8s %10s %s\n' "$k" "$execs" "$crashes" "$corpus" "$found"
    total_execs=$((total_execs + execs))
    total_crashes=$((total_crashes + crashes))
done
echo "total: ${#kinds[@]} targets, $total_execs executions, $total_crashes crashes"
[ "$total_crashes" -eq 0 ]
