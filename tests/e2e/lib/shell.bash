# Helpers of the shell_*.sh scripts: a work folder, headless runs of tessella
# with an input script, the screenshots kept for review and pixel checks on
# them. Sourced; expects TESSELLA_BIN, DATA_DIR and OUT_DIR.
: "${TESSELLA_BIN:?}" "${DATA_DIR:?}" "${OUT_DIR:?}"

fail() { echo "FAIL: $*" >&2; exit 1; }

# shell_work NAME: a fresh work folder $work, removed at exit.
shell_work() {
    work="$OUT_DIR/e2e-$1-$$"
    rm -rf "$work"
    mkdir -p "$work"
    trap 'rm -rf "$work"' EXIT
}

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

# script NAME: the input script of run NAME, from stdin.
script() { cat > "$work/$1.txt"; }

# keep RUN SHOT AS: keeps a screenshot for review in $OUT_DIR/screens/AS.png.
keep() {
    [ -f "$work/$1/$2.png" ] || fail "no screenshot $1/$2.png"
    mkdir -p "$OUT_DIR/screens"
    cp "$work/$1/$2.png" "$OUT_DIR/screens/$3.png"
}

shot_exists() { [ -f "$work/$1/$2.png" ]; }

# same_region A.png B.png X0 Y0 X1 Y1: whether the two pictures agree on the
# rectangle (ends included).
same_region() {
    python3 - "$@" <<'PY'
import struct, sys, zlib

def pixels(path):
    data = open(path, "rb").read()
    assert data[:8] == b"\x89PNG\r\n\x1a\n", path
    pos, idat, w, h = 8, b"", 0, 0
    while pos < len(data):
        n, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + n]
        if kind == b"IHDR":
            w, h, depth, colour = struct.unpack(">IIBB", body[:10])
            assert depth == 8 and colour == 2, "8-bit RGB expected"
        elif kind == b"IDAT":
            idat += body
        pos += n + 12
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
        rows.append(bytes(line))
        prev = line
    return rows

a, b = pixels(sys.argv[1]), pixels(sys.argv[2])
x0, y0, x1, y1 = map(int, sys.argv[3:7])
same = all(a[y][3 * x0:3 * x1 + 3] == b[y][3 * x0:3 * x1 + 3] for y in range(y0, y1 + 1))
sys.exit(0 if same else 1)
PY
}
