# Helpers of the play_*.sh scripts: a work folder with a copy of the game data
# whose card library holds the scripts' own cards, players with option files,
# headless runs of "tessella fast" up to a card, the grid a progress file holds,
# the bytes a progress file must hold, and screenshots kept for review and
# compared. Sourced; expects TESSELLA_BIN, TOOL_BIN, DATA_DIR, OUT_DIR.
: "${TESSELLA_BIN:?}" "${TOOL_BIN:?}" "${DATA_DIR:?}" "${OUT_DIR:?}"

fail() { echo "FAIL: $*" >&2; exit 1; }

# play_work NAME: fresh $work with the data copy $data (an empty library) and
# the user's folder $user.
play_work() {
    work="$OUT_DIR/e2e-play-$1-$$"
    rm -rf "$work"
    mkdir -p "$work"
    [ -n "${PLAY_KEEP:-}" ] || trap 'rm -rf "$work"' EXIT
    data="$work/data"
    cp -r "$DATA_DIR" "$data"
    rm -rf "$data/data/cdf" "$data/player"
    mkdir -p "$data/data/cdf"
    user="$work/user"
    mkdir -p "$user"
}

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
to_card='key Enter
wait 300
key Down
key Enter
wait 1500
click left 230 265
key Enter
wait 3000'
to_card_player='key Enter
wait 300
key Enter
wait 1500
key 1
key Down
key Down
key Enter
wait 1500
key Down
key Enter
wait 1500
click left 230 265
key Enter
wait 3000'
# Leaving the board with saving (any key but n and Escape at the question).
leave_save='key Esc
wait 300
key x
wait 2000'
leave_nosave='key Esc
wait 300
key n
wait 2000'

# script NAME: the input script of run NAME, from stdin.
script() { cat > "$work/$1.txt"; }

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

# keep RUN SHOT AS: keeps a screenshot for review as $OUT_DIR/screens/AS.png.
keep() {
    [ -f "$work/$1/$2.png" ] || fail "no screenshot $1/$2.png"
    mkdir -p "$OUT_DIR/screens"
    cp "$work/$1/$2.png" "$OUT_DIR/screens/$3.png"
}

# user_file PATH: the file of the user's folder matching PATH ignoring case.
user_file() { find "$user" -ipath "$user/$1" | head -n 1; }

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
pixels() {
    python3 - "$@" <<'PY' || fail "pixels $*"
import struct, sys, zlib

def load(path):
    data = open(path, "rb").read()
    pos, idat = 8, b""
    while pos < len(data):
        n, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + n]
        if kind == b"IHDR":
            w, h = struct.unpack(">II", body[:8])
            bpp = {2: 3, 6: 4}[body[9]]
        elif kind == b"IDAT":
            idat += body
        pos += 12 + n
    raw, stride, rows, prev = zlib.decompress(idat), w * bpp, [], bytearray(w * bpp)
    for y in range(h):
        f = raw[y * (stride + 1)]
        line = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            a = line[i - bpp] if i >= bpp else 0
            b, c = prev[i], prev[i - bpp] if i >= bpp else 0
            if f == 1: line[i] = (line[i] + a) & 255
            elif f == 2: line[i] = (line[i] + b) & 255
            elif f == 3: line[i] = (line[i] + (a + b) // 2) & 255
            elif f == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        rows.append(line)
        prev = line
    return rows, bpp

def crop(img, x, y, w, h):
    rows, bpp = img
    return [bytes(rows[y + j][bpp * x:bpp * (x + w)]) for j in range(h)]

op, a, b = sys.argv[1:4]
x, y, w, h = map(int, sys.argv[4:8])
same = crop(load(a), x, y, w, h) == crop(load(b), x, y, w, h)
sys.exit(0 if same == (op == "same") else 1)
PY
}

# shot_same RUN A B [X Y W H]: two shots of a run agree (the whole screen by
# default); shot_differ the opposite.
shot_same() { pixels same "$work/$1/$2.png" "$work/$1/$3.png" "${4:-0}" "${5:-0}" "${6:-800}" "${7:-600}"; }
shot_differ() { pixels differ "$work/$1/$2.png" "$work/$1/$3.png" "${4:-0}" "${5:-0}" "${6:-800}" "${7:-600}"; }
