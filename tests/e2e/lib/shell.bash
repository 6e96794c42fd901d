# Helpers of the shell_*.sh scripts: a work folder, headless runs of tessella
# with an input script, the screenshots kept for review and pixel checks on
# them. Sourced; expects TESSELLA_BIN, DATA_DIR and OUT_DIR.
: "${TESSELLA_BIN:?}" "${DATA_DIR:?}" "${OUT_DIR:?}"
source "$(dirname "${BASH_SOURCE[0]}")/common.bash"

# shell_work NAME: a fresh work folder $work, removed at exit.
shell_work() { e2e_work "$1"; }

# run_game NAME DATA [ARGS...]: runs tessella headless with the script
# $work/NAME.txt, a fresh user folder and shots in $work/NAME/; stdout goes to
# $work/NAME.out, the exit status to $status.
run_game() {
    local name=$1 data=$2
    shift 2
    rm -rf "$work/$name" "$work/$name.user"
    mkdir -p "$work/$name"
    status=0
    "${GAME_BIN:-$TESSELLA_BIN}" --script "$work/$name.txt" --shots "$work/$name" --data "$data" \
        --user "$work/$name.user" --time-limit 600 "$@" > "$work/$name.out" 2> "$work/$name.err" || status=$?
}

shot_exists() { [ -f "$work/$1/$2.png" ]; }

# same_region A.png B.png X0 Y0 X1 Y1: whether the two pictures agree on the
# rectangle (ends included).
same_region() { png_check same "$1" "$3" "$4" "$2" "$3" "$4" $(($5 - $3 + 1)) $(($6 - $4 + 1)); }
