#!/usr/bin/env bash
# tessella-tool pcx and fnt: PNG -> PCX -> PNG keeps every colour, --raw gives
# the palette indices, pictures of more than 256 colours are refused, and font
# files of both kinds give a sheet of the expected size.
set -euo pipefail
: "${TOOL_BIN:?}" "${OUT_DIR:?}"
if ! command -v convert > /dev/null; then
  echo "skipped: ImageMagick's convert is not installed"
  exit 0
fi
work="$OUT_DIR/pcx_fnt_tool"
rm -rf "$work"
mkdir -p "$work"
cd "$work"
fail() { echo "FAIL: $*" >&2; exit 1; }

# Three colours in an odd-width RGB picture.
convert -size 37x11 xc:red -fill blue -draw "rectangle 3,3 20,8" -fill lime -draw "point 36,10" PNG24:in.png
"$TOOL_BIN" pcx frompng in.png out.pcx
"$TOOL_BIN" pcx topng out.pcx back.png
cmp <(convert in.png -depth 8 rgb:-) <(convert back.png -depth 8 rgb:-) || fail "colours changed on the way"
# ImageMagick reads the file too.
cmp <(convert in.png -depth 8 rgb:-) <(convert out.pcx -depth 8 rgb:-) || fail "ImageMagick reads other colours"

# Colours are numbered in ascending order: blue 0, lime 1, red 2.
"$TOOL_BIN" pcx topng --raw out.pcx raw.png
[ "$(convert raw.png -depth 8 gray:- | od -An -tu1 -N1 | tr -d ' ')" = 2 ] || fail "raw index of red"
[ "$(convert raw.png -depth 8 gray:- | od -An -tu1 -v | tr -s ' ' '\n' | grep -v '^$' | sort -u | tr '\n' ' ')" = "0 1 2 " ] \
  || fail "raw indices"

# A palette PNG keeps its indices.
convert -size 8x2 xc:black -fill white -draw "point 1,0" -type Palette PNG8:pal.png
"$TOOL_BIN" pcx frompng pal.png pal.pcx
cmp <(convert pal.png -depth 8 rgb:-) <(convert pal.pcx -depth 8 rgb:-) || fail "palette picture"

# More than 256 colours: refused, nothing written.
python3 -c "import sys; sys.stdout.buffer.write(bytes(b for i in range(1000) for b in (i % 256, i // 256, 7)))" \
  | convert -size 1000x1 -depth 8 rgb:- PNG24:many.png
if "$TOOL_BIN" pcx frompng many.png many.pcx 2> err.txt; then fail "1000 colours accepted"; fi
grep -q "256" err.txt || fail "no message about 256 colours"
[ ! -e many.pcx ] || fail "a file was written"
if "$TOOL_BIN" pcx topng in.png x.png 2> /dev/null; then fail "a PNG read as PCX"; fi

# A monochrome font: 2 glyphs of 8 x 10, every code on glyph 0 but 'A'.
python3 - << 'PY'
mono = bytes([2, 10, 8, 1, 0]) + bytes([0xFF, 0x81] * 5) + bytes([0x18] * 10) + bytes(65) + b"\x01" + bytes(190)
open("mono.fnt", "wb").write(mono)
# A 16-colour font: 'a' 3 x 2 with a drop of 1, 'b' 1 x 4.
data = bytes([2, 3, 1, 0x12, 0x30, 0x45, 0x60]) + bytes([4, 1, 0, 0xF0, 0xE0, 0xD0, 0xC0])
offs = [0] * 256
offs[ord("a")], offs[ord("b")] = 1, 8
col = bytes([2, 1, 0]) + data + len(data).to_bytes(2, "little") + b"".join(o.to_bytes(2, "little") for o in offs) + bytes(48)
open("col.fnt", "wb").write(col)
PY
"$TOOL_BIN" fnt sheet mono.fnt mono.png
[ "$(identify -format %wx%h mono.png)" = "209x353" ] || fail "monochrome sheet size $(identify -format %wx%h mono.png)"
"$TOOL_BIN" fnt sheet col.fnt col.png
[ "$(identify -format %wx%h col.png)" = "193x257" ] || fail "16-colour sheet size $(identify -format %wx%h col.png)"
head -c 100 col.fnt > bad.fnt
if "$TOOL_BIN" fnt sheet --color bad.fnt bad.png 2> err.txt; then fail "a damaged font accepted"; fi
grep -q damaged err.txt || fail "no message about the damaged font"
echo "pcx_fnt_tool: ok"
