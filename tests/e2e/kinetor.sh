#!/usr/bin/env bash
# kinetor, headless, as the game starts it ("kinetor.exe ver.fli 100"): the
# frames of ver.fli appear at (140, 140) about 100 ms apart, the animation
# loops, a scripted key stops it and is handed back unread, and the screen
# fades to black. Then the exit statuses 3 (no file, missing, not FLI), 2
# (frames above 64000 pixels) and 1 (no memory for the frame), all before
# any mode change, each with one line on stderr that names the fault.
set -euo pipefail
: "${KINETOR_BIN:?}" "${TOOL_BIN:?}" "${DATA_DIR:?}" "${OUT_DIR:?}"
work="$OUT_DIR/kinetor"
rm -rf "$work"
mkdir -p "$work/user"
cd "$work"
fail() { echo "FAIL: $*" >&2; exit 1; }
[ -f "$DATA_DIR/ver.fli" ] || fail "no ver.fli in $DATA_DIR (build the gamedata target)"
run() { "$KINETOR_BIN" --headless --data "$DATA_DIR" --user "$work/user" "$@"; }

# --- Playing -----------------------------------------------------------------
if command -v convert > /dev/null; then
  [ "$("$TOOL_BIN" fli frames --raw "$DATA_DIR/ver.fli" frames)" = "60 frames of 320x200" ] || fail "fli frames --raw"
  "$TOOL_BIN" fli frames "$DATA_DIR/ver.fli" png > /dev/null
  for n in 0001 0030 0060; do convert "png/frame$n.png" -depth 8 "rgb:png/frame$n.rgb"; done
  {
    echo "wait 1000"
    for i in $(seq -w 1 32); do echo "wait 300"; echo "shot s$i"; done
    echo "key x"
  } > play.txt
  TESSELLA_KEYS_FD=9 run --script play.txt --shots shots ver.fli 100 9> keys.bin || fail "kinetor ended with status $?"
  [ "$(od -An -tx1 keys.bin | tr -d ' \n')" = "782d" ] || fail "the key x was not left unread: $(od -An -tx1 keys.bin)"

  for f in frames/*.png; do convert "$f" -depth 8 "gray:${f%.png}.idx"; done
  for s in shots/s*.png; do convert "$s" -depth 8 "rgb:${s%.png}.rgb"; done
  convert shots/final.png -depth 8 rgb:final.rgb
  python3 - <<'EOF' || fail "the frames on screen are not the animation's"
import glob, sys
W, H, X, Y, SW = 320, 200, 140, 140, 640
to8 = [(v * 255 + 31) // 63 for v in range(64)]
frames = []
for idx in sorted(glob.glob("frames/frame*.idx")):
    px = open(idx, "rb").read()
    pal = open(idx[:-4] + ".pal", "rb").read()
    rgb = [bytes(to8[pal[3 * i + c]] for c in range(3)) for i in range(256)]
    frames.append(b"".join(rgb[p] for p in px))
# The PNGs of fli frames carry the file's palette: 6-bit values times 4.
for n in ("0001", "0030", "0060"):
    px = open("frames/frame%s.idx" % n, "rb").read()
    pal = open("frames/frame%s.pal" % n, "rb").read()
    want = b"".join(bytes(4 * pal[3 * p + c] for c in range(3)) for p in px)
    if open("png/frame%s.rgb" % n, "rb").read() != want:
        sys.exit("fli frames: frame%s.png differs from its indices and palette" % n)
def which(path):
    shot = open(path, "rb").read()
    crop = b"".join(shot[((Y + y) * SW + X) * 3:((Y + y) * SW + X + W) * 3] for y in range(H))
    outside = shot[:Y * SW * 3] + shot[(Y + H) * SW * 3:]
    if outside.strip(b"\0"):
        sys.exit(path + ": something drawn outside the frame at (140, 140)")
    hits = [n + 1 for n, f in enumerate(frames) if f == crop]
    if not hits:
        sys.exit(path + ": not a frame of ver.fli")
    return hits
N = len(frames)
# The frames of the hold at the end look alike (and like the last frame of
# the title's fade): a shot takes the first of its matches that does not go
# back, unless it must.
seen = []
for p in sorted(glob.glob("shots/s*.rgb")):
    hits = which(p)
    later = [h for h in hits if seen and h >= seen[-1]]
    seen.append(later[0] if later else hits[0])
print("frames seen:", seen)
wraps = [i for i in range(1, len(seen)) if seen[i] < seen[i - 1]]
if not wraps:
    sys.exit("the animation did not loop: %s" % seen)
for i in wraps:
    if seen[i - 1] < N - 14 or seen[i] > 4:
        sys.exit("a jump that is not the loop from the end to frame 1: %s" % seen)
# A shot every 300 ms of script time, each taken at the player's next poll:
# at 100 ms per frame, three or four frames from one shot to the next.
steps = [b - a for a, b in zip(seen, seen[1:]) if a < b < N - 12]
if not steps or any(s not in (3, 4) for s in steps):
    sys.exit("frames do not advance 100 ms apart: %s" % seen)
# The last picture shown is the fade's last step: the palette at 1/64 of
# its colours, 6-bit value 1 at most.
if max(open("final.rgb", "rb").read()) > to8[1]:
    sys.exit("the screen did not fade to black")
EOF
else
  echo "skipped the picture checks: ImageMagick's convert is not installed"
  printf 'wait 3000\nkey x\n' > play.txt
  TESSELLA_KEYS_FD=9 run --script play.txt ver.fli 100 9> keys.bin || fail "kinetor ended with status $?"
  [ "$(od -An -tx1 keys.bin | tr -d ' \n')" = "782d" ] || fail "the key x was not left unread"
fi

# --- Exit statuses -------------------------------------------------------------
# status CODE MESSAGE COMMAND...: the exit status and the whole output.
status() {
  local want=$1 message=$2; shift 2
  rm -rf nogfx
  set +e
  "$@" > out.txt 2>&1
  local got=$?
  set -e
  [ "$got" = "$want" ] || fail "$* ended with $got, not $want: $(cat out.txt)"
  [ "$(cat out.txt)" = "$message" ] || fail "$* printed \"$(cat out.txt)\", not \"$message\""
  [ ! -e nogfx/final.png ] || fail "$* showed a picture before failing"
}
status 3 "kinetor: no animation file given (kinetor --help)" run --shots nogfx
status 3 "kinetor: $DATA_DIR/missing.fli: missing or unreadable" run --shots nogfx missing.fli 100
printf 'not an animation, only words\n%.0s' $(seq 20) > user/words.fli
status 3 "kinetor: $work/user/words.fli: not an FLI or FLC animation" run --shots nogfx words.fli 100
python3 - <<'EOF'
import struct
head = struct.pack("<IHHHHHHH", 128, 0xAF11, 1, 321, 200, 8, 0, 5).ljust(128, b"\0")
open("user/big.fli", "wb").write(head + struct.pack("<IHH8x", 16, 0xF1FA, 0))
EOF
status 2 "kinetor: big.fli: frames of 321x200, more than 64000 pixels" run --shots nogfx big.fli 100
# No memory: the 64004 bytes of ver.fli's frame buffer are refused. A
# sanitizer build keeps its own allocator, which a preloaded one cannot replace.
if ldd "$KINETOR_BIN" 2> /dev/null | grep libasan > /dev/null; then
  echo "skipped exit status 1: the allocation shim cannot run under AddressSanitizer"
elif command -v cc > /dev/null; then
  cat > nomem.c <<'EOF'
#include <stddef.h>
extern void* __libc_malloc(size_t);
void* malloc(size_t n) { return n == 64004 ? NULL : __libc_malloc(n); }
EOF
  cc -shared -fPIC -o nomem.so nomem.c
  status 1 "kinetor: ver.fli: no memory for a frame" env LD_PRELOAD="$work/nomem.so" "$KINETOR_BIN" --headless --data "$DATA_DIR" --user "$work/user" \
    --shots nogfx ver.fli 100
else
  echo "skipped exit status 1: no C compiler for the allocation shim"
fi
echo "kinetor: all checks passed"
