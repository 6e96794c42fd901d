# Helpers of the screens_*.sh scripts: a work folder with a game-data copy
# whose card library holds the scripts' own cards, headless runs of tessella
# with an input script, the screenshots kept for review and checks on
# pictures and files. Sourced; expects TESSELLA_BIN, TOOL_BIN, DATA_DIR,
# OUT_DIR.
: "${TESSELLA_BIN:?}" "${TOOL_BIN:?}" "${DATA_DIR:?}" "${OUT_DIR:?}"
source "$(dirname "${BASH_SOURCE[0]}")/common.bash"

# screens_work NAME: a fresh work folder $work with the data copy $data (its
# library emptied) and the user's folder $user (with its player folder),
# removed at exit unless KEEP_WORK is set.
screens_work() { e2e_work "screens-$1" keep=KEEP_WORK data user=PLAYER; }

# card NAME WIDTH HEIGHT: a card of that size in the library, every cell a
# letter.
card() {
    local name=$1 w=$2 h=$3 src="$work/$1.txt" y n
    local letters=abcdefghijklmnopqrstuvwxyzabcdefghijklmnopqrstuvwxyz
    {
        echo "descrizione: Scheda $name"
        echo "aiuti: 3"
        echo "autocorrezione: 0"
        echo "controllo: 0"
        echo "schermo: 1"
        echo
        echo "griglia:"
        for ((y = 0; y < h; y++)); do echo "${letters:$((2 * y)):$w}"; done
        echo
        # Numbers: the first row numbers every column, each later row its first cell.
        echo "orizzontali:"
        n=$w
        echo "1. Riga prima"
        for ((y = 1; y < h; y++)); do n=$((n + 1)); echo "$n. Riga $((y + 1))"; done
        echo
        echo "verticali:"
        for ((n = 1; n <= w; n++)); do echo "$n. Colonna $n"; done
    } > "$src"
    "$TOOL_BIN" cdf build "$src" "$data/data/cdf/$name.cdf" 2> "$work/$name.build" ||
        fail "card $name: $(cat "$work/$name.build")"
}

# player NAME [OPTION-BYTES]: a player folder (as a DOS directory, in
# capitals), with an option file when bytes are given (octal escapes).
player() {
    mkdir -p "$user/PLAYER/$1"
    [ $# -lt 2 ] || printf "$2" > "$user/PLAYER/$1/OPTION.OPT"
}

# Choosing the first player (row 1, then the take button) and opening the
# options (item 4: item 2 is disabled for a player without cards).
choose_and_open="$choose_first_player
key Down
key Down
wait 300
key Enter
wait 1500"

# run_game NAME: runs "tessella fast" headless with the script $work/NAME.txt
# on $data and $user, shots in $work/NAME/; fails on a non-zero exit.
run_game() {
    local name=$1
    rm -rf "$work/$name"
    mkdir -p "$work/$name"
    local status=0
    "$TESSELLA_BIN" --script "$work/$name.txt" --shots "$work/$name" --data "$data" --user "$user" \
        --time-limit 900 fast > "$work/$name.out" 2> "$work/$name.err" || status=$?
    [ "$status" = 0 ] || fail "run $name ended with $status: $(cat "$work/$name.err")"
}

# The bytes of a file as decimal numbers on one line.
bytes() { od -An -tu1 -v "$1" | tr -s ' \n' ' ' | sed 's/^ //; s/ $//'; }

# expect_bytes PATH "N N N...": the user's file holds exactly these bytes.
expect_bytes() {
    local f
    f=$(user_file "$1")
    [ -n "$f" ] || fail "no file $1"
    [ "$(bytes "$f")" = "$2" ] || fail "$1 holds $(bytes "$f"), expected $2"
}

# regions OP A.png X Y B.png X Y W H: compares the W x H rectangle at (X, Y)
# of A with the one at (X, Y) of B; OP "same" or "differ" says what must hold.
# regions OP A.png X Y W H: OP "plain" or "varied", whether the rectangle is
# of one colour.
regions() { png_check "$@" || fail "regions $*"; }
