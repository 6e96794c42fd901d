# Helpers of the screens_*.sh scripts: a work folder with a game-data copy
# whose card library holds the scripts' own cards, headless runs of tessella
# with an input script, the screenshots kept for review and checks on
# pictures and files. Sourced; expects TESSELLA_BIN, TOOL_BIN, DATA_DIR,
# OUT_DIR.
: "${TESSELLA_BIN:?}" "${TOOL_BIN:?}" "${DATA_DIR:?}" "${OUT_DIR:?}"

fail() { echo "FAIL: $*" >&2; exit 1; }

# screens_work NAME: a fresh work folder $work with the data copy $data (its
# library emptied) and the user's folder $user (with its player folder),
# removed at exit unless KEEP_WORK is set.
screens_work() {
    work="$OUT_DIR/e2e-screens-$1-$$"
    rm -rf "$work"
    mkdir -p "$work"
    [ -n "${KEEP_WORK:-}" ] || trap 'rm -rf "$work"' EXIT
    data="$work/data"
    cp -r "$DATA_DIR" "$data"
    rm -rf "$data/data/cdf"
    mkdir -p "$data/data/cdf"
    user="$work/user"
    mkdir -p "$user/PLAYER"
}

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

# script NAME: the input script of run NAME, from stdin.
script() { cat > "$work/$1.txt"; }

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

# keep RUN SHOT AS: keeps a screenshot for review as $OUT_DIR/screens/AS.png.
keep() {
    [ -f "$work/$1/$2.png" ] || fail "no screenshot $1/$2.png"
    mkdir -p "$OUT_DIR/screens"
    cp "$work/$1/$2.png" "$OUT_DIR/screens/$3.png"
}

# The bytes of a file as decimal numbers on one line.
bytes() { od -An -tu1 -v "$1" | tr -s ' \n' ' ' | sed 's/^ //; s/ $//'; }

# user_file PATH: the file of the user's folder whose path matches PATH
# ignoring case (DOS names), or nothing.
user_file() { find "$user" -ipath "$user/$1" | head -n 1; }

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
regions() {
    python3 - "$@" <<'PY' || fail "regions $*"
import struct, sys, zlib

def pixels(path):
    data = open(path, "rb").read()
    assert data[:8] == b"\x89PNG\r\n\x1a\n", path
    pos, idat = 8, b""
    while pos < len(data):
        n, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + n]
        if kind == b"IHDR":
            w, h, depth, ctype = struct.unpack(">IIBB", body[:10])
            assert depth == 8 and ctype == 2, "8-bit RGB expected"
        elif kind == b"IDAT":
            idat += body
        pos += 12 + n
    raw, stride, rows, prev = zlib.decompress(idat), w * 3, [], bytearray(w * 3)
    for y in range(h):
        f, line = raw[y * (stride + 1)], bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            a = line[i - 3] if i >= 3 else 0
            b, c = prev[i], prev[i - 3] if i >= 3 else 0
            if f == 1: line[i] = (line[i] + a) & 255
            elif f == 2: line[i] = (line[i] + b) & 255
            elif f == 3: line[i] = (line[i] + (a + b) // 2) & 255
            elif f == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        rows.append(line)
        prev = line
    return rows

def crop(rows, x, y, w, h):
    return [bytes(rows[y + j][3 * x:3 * (x + w)]) for j in range(h)]

op = sys.argv[1]
if op in ("plain", "varied"):
    a, x, y, w, h = sys.argv[2], *map(int, sys.argv[3:7])
    rows = crop(pixels(a), x, y, w, h)
    plain = len({row[i:i + 3] for row in rows for i in range(0, len(row), 3)}) == 1
    sys.exit(0 if plain == (op == "plain") else 1)
a, ax, ay, b, bx, by, w, h = sys.argv[2:]
ax, ay, bx, by, w, h = map(int, (ax, ay, bx, by, w, h))
same = crop(pixels(a), ax, ay, w, h) == crop(pixels(b), bx, by, w, h)
sys.exit(0 if same == (op == "same") else 1)
PY
}
