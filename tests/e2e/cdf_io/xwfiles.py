#!/usr/bin/env python3
"""Crossword files as other programs write them, for the import tests.

Written from the public descriptions of the formats (ipuz.org's crossword
kind; the Across Lite .puz layout with its checksums), independently of the
importer. The puzzle comes from a card source (griglia:, orizzontali:,
verticali:).

  xwfiles.py ipuz SRC OUT [--style plain|rich] [--title T]
  xwfiles.py puz SRC OUT [--title T] [--typographic] [--scramble] [--damage]
  xwfiles.py open W H OUT.ipuz|OUT.puz     an open grid of W x H letters
  xwfiles.py play SRC                      the input script that solves the card
"""
import json
import struct
import sys


def read_source(path):
    rows, defs, part = [], {"orizzontali": {}, "verticali": {}}, None
    for line in open(path, encoding="utf-8"):
        line = line.rstrip("\n")
        if not line.strip() or line.startswith(";"):
            continue
        key = line.split(":")[0].strip()
        if key in ("griglia", "orizzontali", "verticali"):
            part = key
            continue
        if part == "griglia":
            rows.append(line.strip().lower())
        elif part in defs:
            n, text = line.split(".", 1)
            defs[part][int(n)] = text.strip()
    return rows, defs["orizzontali"], defs["verticali"]


def numbering(rows):
    """Cell numbers, and the across and down starts, as crosswords number them."""
    h, w = len(rows), len(rows[0])
    letter = lambda x, y: 0 <= x < w and 0 <= y < h and rows[y][x] != "#"
    nums, across, down, n = {}, [], [], 0
    for y in range(h):
        for x in range(w):
            if not letter(x, y):
                continue
            a = not letter(x - 1, y) and letter(x + 1, y)
            d = not letter(x, y - 1) and letter(x, y + 1)
            if a or d:
                n += 1
                nums[(x, y)] = n
                if a:
                    across.append((n, x, y))
                if d:
                    down.append((n, x, y))
    return nums, across, down


def write_ipuz(rows, across, down, out, style, title):
    nums, _, _ = numbering(rows)
    rich = style == "rich"
    block = "." if rich else "#"
    puzzle, solution = [], []
    for y, row in enumerate(rows):
        prow, srow = [], []
        for x, c in enumerate(row):
            if c == "#":
                prow.append(block)
                srow.append(None if rich else block)
                continue
            n = nums.get((x, y), 0)
            if rich:
                prow.append({"cell": n, "style": {"shapebg": "circle"}} if n else "0")
                srow.append({"value": c.upper()})
            else:
                prow.append(n)
                srow.append(c.upper())
        puzzle.append(prow)
        solution.append(srow)
    if rich:
        clues = {"Across:Orizzontali": [{"number": str(n), "clue": t.replace("'", "\u2019")} for n, t in sorted(across.items())],
                 "Down:Verticali": [{"number": n, "clue": t} for n, t in sorted(down.items())]}
    else:
        clues = {"Across": [[n, t] for n, t in sorted(across.items())], "Down": [[n, t] for n, t in sorted(down.items())]}
    doc = {"version": "http://ipuz.org/v2", "kind": ["http://ipuz.org/crossword#1"],
           "title": "<i>%s</i>" % title if rich else title, "author": "Redazione di prova",
           "dimensions": {"width": len(rows[0]), "height": len(rows)}, "puzzle": puzzle, "solution": solution,
           "clues": clues}
    if rich:
        doc["block"] = "."
        doc["empty"] = "0"
    text = json.dumps(doc, ensure_ascii=not rich, indent=1)
    with open(out, "w", encoding="utf-8") as f:
        f.write("ipuz(%s)\n" % text if rich else text)


def cksum(data, c=0):
    for b in data:
        c = ((c >> 1) | ((c & 1) << 15)) & 0xFFFF
        c = (c + b) & 0xFFFF
    return c


def write_puz(rows, across, down, out, title, typographic=False, scramble=False, damage=False):
    w, h = len(rows[0]), len(rows)
    nums, a_starts, d_starts = numbering(rows)
    enc = lambda s: (s.replace("'", "\u2019") if typographic else s).encode("cp1252")
    sol = "".join(r.upper() for r in rows).replace("#", ".").encode("ascii")
    state = bytes(ord(".") if c == "." else ord("-") for c in sol.decode())
    clues = []
    for n in sorted(nums.values()):
        if n in [s[0] for s in a_starts]:
            clues.append(enc(across[n]))
        if n in [s[0] for s in d_starts]:
            clues.append(enc(down[n]))
    title_b, author_b, copy_b, notes_b = enc(title), b"Redazione di prova", b"", b""
    cib_bytes = struct.pack("<BBHHH", w, h, len(clues), 1, 4 if scramble else 0)
    c_cib = cksum(cib_bytes)

    def text_sum(c):
        for s in (title_b, author_b, copy_b):
            if s:
                c = cksum(s + b"\0", c)
        for s in clues:
            c = cksum(s, c)
        if notes_b:
            c = cksum(notes_b + b"\0", c)
        return c

    whole = text_sum(cksum(state, cksum(sol, c_cib)))
    c_sol, c_grid, c_part = cksum(sol), cksum(state), text_sum(0)
    low = bytes([0x49 ^ (c_cib & 0xFF), 0x43 ^ (c_sol & 0xFF), 0x48 ^ (c_grid & 0xFF), 0x45 ^ (c_part & 0xFF)])
    high = bytes([0x41 ^ (c_cib >> 8), 0x54 ^ (c_sol >> 8), 0x45 ^ (c_grid >> 8), 0x44 ^ (c_part >> 8)])
    head = struct.pack("<H", whole) + b"ACROSS&DOWN\0" + struct.pack("<H", c_cib) + low + high
    head += b"1.3\0" + b"\0\0" + b"\0\0" + b"\0" * 12 + cib_bytes
    body = sol + state + title_b + b"\0" + author_b + b"\0" + copy_b + b"\0"
    body += b"".join(s + b"\0" for s in clues) + notes_b + b"\0"
    data = bytearray(head + body)
    if damage:
        data[len(head) + 2 * w * h] ^= 0x20    # a letter of the title changes case
    with open(out, "wb") as f:
        f.write(data)


def play(rows, cell_x, cell_y):
    """Every across word, then the down words that hold a cell no across word
    covers: a click on its first cell (answering the direction dialog when the
    cell starts both), the word, Enter."""
    w, h = len(rows[0]), len(rows)
    nums, a_starts, d_starts = numbering(rows)
    both = {(x, y) for _, x, y in a_starts} & {(x, y) for _, x, y in d_starts}
    covered, lines = set(), []

    def word(x, y, dx, dy):
        cells = []
        while x < w and y < h and rows[y][x] != "#":
            cells.append((x, y))
            x, y = x + dx, y + dy
        return cells

    def enter(x, y, cells, key):
        lines.append("click left %d %d" % (cell_x + 37 * x + 18, cell_y + 37 * y + 18))
        lines.append("wait 300")
        if (x, y) in both:
            lines.extend(["key " + key, "key Enter"])
        lines.extend(["type " + "".join(rows[cy][cx] for cx, cy in cells), "key Enter", "wait 300"])

    for _, x, y in a_starts:
        cells = word(x, y, 1, 0)
        covered |= set(cells)
        enter(x, y, cells, "o")
    for _, x, y in d_starts:
        cells = word(x, y, 0, 1)
        if set(cells) - covered:
            covered |= set(cells)
            enter(x, y, cells, "v")
    return lines


def main(argv):
    cmd = argv[1]
    opts = argv[4:] if cmd != "play" else []
    opt = lambda name, default=None: opts[opts.index(name) + 1] if name in opts else default
    if cmd == "open":
        w, h, out = int(argv[2]), int(argv[3]), argv[4]
        letters = "abcdefghijklmnopqrstuvwxyz" * 4
        rows = [letters[y:y + w] for y in range(h)]
        nums, a, d = numbering(rows)
        across = {n: "Riga %d" % n for n, _, _ in a}
        down = {n: "Colonna %d" % n for n, _, _ in d}
        title = "Aperto %dx%d" % (w, h)
        (write_puz if out.endswith(".puz") else lambda *x: write_ipuz(*x[:4], "plain", x[4]))(rows, across, down, out, title)
        return
    rows, across, down = read_source(argv[2])
    if cmd == "play":
        w, h = len(rows[0]), len(rows)
        # The board is centred: cells of 37 pixels inside a frame of 11+11 by 13+14.
        cell_x = (800 - 37 * w - 22) // 2 + 18
        cell_y = (600 - 37 * h - 27) // 2 + 18
        print("\n".join(play(rows, cell_x, cell_y)))
    elif cmd == "ipuz":
        write_ipuz(rows, across, down, argv[3], opt("--style", "plain"), opt("--title", "Cruciverba"))
    elif cmd == "puz":
        write_puz(rows, across, down, argv[3], opt("--title", "Cruciverba"), "--typographic" in opts,
                  "--scramble" in opts, "--damage" in opts)


if __name__ == "__main__":
    main(sys.argv)
