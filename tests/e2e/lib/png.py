#!/usr/bin/env python3
"""Rectangle checks on the game's screenshots, for the end-to-end helpers.

png.py same|differ A.png AX AY B.png BX BY W H
    the W x H rectangle at (AX, AY) of A equals (or not) the one at (BX, BY)
    of B.
png.py plain|varied A.png X Y W H
    the W x H rectangle at (X, Y) is of one colour (or not).
png.py equal A.png B.png
    the two pictures have the same size and the same pixels (however each
    file is compressed).

Exits 0 when the check holds, 1 when it does not, 2 on a bad call or a
picture it cannot read. Reads 8-bit RGB and RGBA PNGs with the standard
library only (the python3 at hand may have no Pillow).
"""
import struct
import sys
import zlib


def load(path):
    """The rows of the picture as bytearrays, and its bytes per pixel."""
    data = open(path, "rb").read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError(path + ": not a PNG")
    pos, idat, w, h, bpp = 8, b"", 0, 0, 0
    while pos < len(data):
        n, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + n]
        if kind == b"IHDR":
            w, h, depth, colour = struct.unpack(">IIBB", body[:10])
            if depth != 8 or colour not in (2, 6):
                raise ValueError(path + ": 8-bit RGB or RGBA expected")
            bpp = 3 if colour == 2 else 4
        elif kind == b"IDAT":
            idat += body
        pos += n + 12
    raw, stride, rows, prev = zlib.decompress(idat), w * bpp, [], bytearray(w * bpp)
    for y in range(h):
        f = raw[y * (stride + 1)]
        line = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            a = line[i - bpp] if i >= bpp else 0
            b, c = prev[i], prev[i - bpp] if i >= bpp else 0
            if f == 1:
                line[i] = (line[i] + a) & 255
            elif f == 2:
                line[i] = (line[i] + b) & 255
            elif f == 3:
                line[i] = (line[i] + (a + b) // 2) & 255
            elif f == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        rows.append(line)
        prev = line
    return rows, bpp


def crop(path, x, y, w, h):
    """The rectangle's rows as bytes; a rectangle past the bottom is an error."""
    rows, bpp = load(path)
    if y < 0 or y + h > len(rows):
        raise ValueError("%s: rows %d to %d are outside the picture" % (path, y, y + h - 1))
    return [bytes(rows[y + j][bpp * x:bpp * (x + w)]) for j in range(h)], bpp


def check(args):
    op = args[0]
    if op == "equal" and len(args) == 3:
        return load(args[1]) == load(args[2])
    if op in ("same", "differ") and len(args) == 9:
        a, ax, ay, b, bx, by, w, h = args[1:]
        ax, ay, bx, by, w, h = map(int, (ax, ay, bx, by, w, h))
        same = crop(a, ax, ay, w, h) == crop(b, bx, by, w, h)
        return same == (op == "same")
    if op in ("plain", "varied") and len(args) == 6:
        x, y, w, h = map(int, args[2:])
        rows, bpp = crop(args[1], x, y, w, h)
        plain = len({row[i:i + bpp] for row in rows for i in range(0, len(row), bpp)}) == 1
        return plain == (op == "plain")
    raise ValueError("usage: png.py same|differ A AX AY B BX BY W H | plain|varied A X Y W H | equal A B")


def main():
    try:
        holds = check(sys.argv[1:] or ["?"])
    except (OSError, ValueError, IndexError, struct.error, zlib.error) as e:
        print("png.py: %s" % e, file=sys.stderr)
        return 2
    return 0 if holds else 1


if __name__ == "__main__":
    sys.exit(main())
