# Helpers of the play_*.sh scripts: a work folder with a copy of the game data
# whose card library holds the scripts' own cards, players with option files,
# headless runs of "tessella fast" up to a card, the grid a progress file holds,
# the bytes a progress file must hold, and screenshots kept for review and
# compared. Sourced; expects TESSELLA_BIN, TOOL_BIN, DATA_DIR, OUT_DIR.
: "${TESSELLA_BIN:?}" "${TOOL_BIN:?}" "${DATA_DIR:?}" "${OUT_DIR:?}"
source "$(dirname "${BASH_SOURCE[0]}")/common.bash"

# play_work NAME: fresh $work with the data copy $data (an empty library) and
# the user's folder $user, removed at exit unless PLAY_KEEP is set.
play_work() { e2e_work "play-$1" keep=PLAY_KEEP data=player user; }

# play_card NAME: a card of the library from the source on stdin.
play_card() {
    cat > "$work/$1.src"
    "$TOOL_BIN" cdf build "$work/$1.src" "$data/data/cdf/$1.cdf" 2> "$work/$1.build" ||
        fail "card $1: $(cat "$work/$1.build")"
}

# The test card, 5 x 4: 1 across "sole", 1 down "sale", 2 down "loro", 3 down
# "er", 4 across "ora", 5 down "am", 6 across "eroe".
prova_card() {
    play_card prova <<'C'
descrizione: Scheda di prova
griglia:
sole#
a#ora
l#r#m
eroe#
orizzontali:
1. La stella del giorno
4. Sessanta minuti
6. Un uomo coraggioso che salva la citta' dai nemici e dai draghi di fuoco
verticali:
1. Condimento bianco
2. Di quelle persone
3. Prima parte di errore
5. Sigla del mattino
C
}

# A card of W x H letters without black cells, named NAME: each row is a word
# across, each column a word down.
full_card() {
    local name=$1 w=$2 h=$3 y n letters=abcdefghijklmnopqrstuvwxyzabcdefghijklmnopqrstuvwxyz
    {
        echo "descrizione: Scheda $name"
        echo "griglia:"
        for ((y = 0; y < h; y++)); do echo "${letters:$y:$w}"; done
        echo "orizzontali:"
        echo "1. Riga prima, una definizione lunga che occupa due righe del riquadro"
        n=$w
        for ((y = 1; y < h; y++)); do n=$((n + 1)); echo "$n. Riga $((y + 1))"; done
        echo "verticali:"
        for ((n = 1; n <= w; n++)); do echo "$n. Colonna $n"; done
    } | play_card "$name"
}

# Centre of cell (X, Y) of the 5 x 4 card on the screen: its cells start at
# (314, 230).
cell() { echo "$((314 + 37 * $1 + 18)) $((230 + 37 * $2 + 18))"; }

# player NAME BYTES: a player folder with an option file (six octal escapes:
# helps allowed, helps, entry mode, error view, exactness check, background).
player() {
    mkdir -p "$user/PLAYER/$1"
    printf "$2" > "$user/PLAYER/$1/OPTION.OPT"
}

# Input that reaches the first card of the list: without a player (new card),
# or choosing the first player first (whose list is still empty).
first_new_card='key Down
key Enter
wait 1500
click left 230 265
key Enter
wait 3000'
to_card="key Enter
wait 300
$first_new_card"
to_card_player="$choose_first_player
$first_new_card"
# Leaving the board with saving (any key but n and Escape at the question).
leave_save='key Esc
wait 300
key x
wait 2000'
leave_nosave='key Esc
wait 300
key n
wait 2000'

# run_game NAME: "tessella fast" headless with $work/NAME.txt, shots in
# $work/NAME/; fails on a non-zero exit.
run_game() {
    local name=$1 status=0
    rm -rf "$work/$name"
    mkdir -p "$work/$name"
    "$TESSELLA_BIN" --headless --script "$work/$name.txt" --shots "$work/$name" --data "$data" --user "$user" \
        --time-limit 900 fast > "$work/$name.out" 2> "$work/$name.err" || status=$?
    [ "$status" = 0 ] || fail "run $name ended with $status: $(cat "$work/$name.err")"
}

# grid PATH: the rows of the progress file PATH of the user's folder, "."
# for a cell with nothing entered, joined by "/".
grid() {
    local f
    f=$(user_file "$1")
    [ -n "$f" ] || fail "no progress file $1"
    "$TOOL_BIN" sav dump "$f" | sed -n '/^grid:/,$p' | tail -n +2 | sed 's/^ *//' | paste -sd/
}

# expect_grid PATH ROWS: the progress file holds these entered letters.
expect_grid() {
    local got
    got=$(grid "$1")
    [ "$got" = "$2" ] || fail "$1 holds $got, expected $2"
}

# sav_bytes DESCR SOLUTION-ROWS ENTERED-ROWS: the bytes a progress file must
# hold, as hex, computed here from the file layout (rows joined by "/",
# "#" black, "." nothing entered).
sav_bytes() {
    python3 - "$@" <<'PY'
import sys
descr, sol, ins = sys.argv[1].encode(), sys.argv[2].split("/"), sys.argv[3].split("/")
larg, alt = len(sol[0]), len(sol)
grid = bytes(32 if c in ".#" else ord(c) for r in ins for c in r)
filled = sum(1 for b in grid if b != 32)
correct = all(s == "#" or s == i for rs, ri in zip(sol, ins) for s, i in zip(rs, ri))
head = b"KELPART" + bytes([1, len(descr)]) + descr.ljust(256, b"\0")
head += bytes([filled * 100 // (larg * alt), 1 if correct else 0, 1, larg, alt])
print((head + grid).hex())
PY
}

# expect_sav PATH DESCR SOLUTION-ROWS ENTERED-ROWS: the file byte for byte.
expect_sav() {
    local f want got
    f=$(user_file "$1")
    [ -n "$f" ] || fail "no progress file $1"
    want=$(sav_bytes "$2" "$3" "$4")
    got=$(od -An -tx1 -v "$f" | tr -d ' \n')
    [ "$got" = "$want" ] || fail "$1 differs from the layout: $got vs $want"
}

# put_sav PATH DESCR SOLUTION-ROWS ENTERED-ROWS: writes such a progress file.
put_sav() {
    local f="$user/$1"
    mkdir -p "$(dirname "$f")"
    sav_bytes "$2" "$3" "$4" | python3 -c 'import sys; open(sys.argv[1], "wb").write(bytes.fromhex(sys.stdin.read().strip()))' "$f"
}

# pixels OP A.png B.png X Y W H: the W x H rectangle at (X, Y) is the same in
# both shots (OP "same") or not ("differ").
pixels() { png_check "$1" "$2" "$4" "$5" "$3" "$4" "$5" "$6" "$7" || fail "pixels $*"; }

# shot_same RUN A B [X Y W H]: two shots of a run agree (the whole screen by
# default); shot_differ the opposite.
shot_same() { pixels same "$work/$1/$2.png" "$work/$1/$3.png" "${4:-0}" "${5:-0}" "${6:-800}" "${7:-600}"; }
shot_differ() { pixels differ "$work/$1/$2.png" "$work/$1/$3.png" "${4:-0}" "${5:-0}" "${6:-800}" "${7:-600}"; }
