#!/usr/bin/env python3
"""Damages one file the way disks and downloads do: emptied, cut in half, cut
by its last byte, its first bytes inverted, or a few bytes changed anywhere.
The file is replaced, not written through, so a hard-linked copy of a folder
keeps the original intact.

usage: damage.py FILE empty|half|short|header|flips [SEED]
"""

import os
import random
import sys

VARIANTS = ("empty", "half", "short", "header", "flips")


def damaged(data, variant, rng):
    if variant == "empty":
        return b""
    if variant == "half":
        return data[: len(data) // 2]
    if variant == "short":
        return data[:-1]
    out = bytearray(data)
    if variant == "header":
        for i in range(min(16, len(out))):
            out[i] ^= 0xFF
        return bytes(out)
    for _ in range(min(8, len(out))):
        i = rng.randrange(len(out))
        out[i] = (out[i] + rng.randrange(1, 256)) & 0xFF
    return bytes(out)


def main():
    if len(sys.argv) not in (3, 4) or sys.argv[2] not in VARIANTS:
        sys.exit(__doc__.strip().split("\n")[-1])
    path, variant = sys.argv[1], sys.argv[2]
    rng = random.Random(f"{sys.argv[3] if len(sys.argv) > 3 else 1}:{os.path.basename(path)}")
    with open(path, "rb") as f:
        data = f.read()
    os.unlink(path)
    with open(path, "wb") as f:
        f.write(damaged(data, variant, rng))


if __name__ == "__main__":
    main()
