#!/bin/bash
# "cmake --install" of the build tree into a fresh prefix: the three programs,
# the game data, the desktop entry and its icon where a desktop looks for
# them; then the installed game, started from an empty folder under /tmp with
# no data folder named anywhere, plays the intro, creates a player, plays a
# card of the installed library and saves it into the user's folder, and
# nothing else is written: not into the prefix, the current folder or $HOME.
# Also: kinetor alone, the default user's folder under $XDG_DATA_HOME, and an
# install whose data folder is also the user's folder (prefix ~/.local).
set -euo pipefail
: "${TESSELLA_BIN:?}" "${DATA_DIR:?}" "${OUT_DIR:?}"

fail() { echo "FAIL: $*" >&2; exit 1; }

build=$(cd "$(dirname "$TESSELLA_BIN")" && pwd)
[ -f "$build/cmake_install.cmake" ] || fail "$build is not a CMake build tree"
tmp=$(mktemp -d /tmp/tessella-install.XXXXXX)
[ -n "${KEEP_WORK:-}" ] || trap 'chmod -R u+w "$tmp" 2> /dev/null; rm -rf "$tmp"' EXIT
prefix="$tmp/prefix"

cmake --install "$build" --prefix "$prefix" > "$tmp/install.log" 2>&1 ||
    fail "cmake --install: $(tail -n 5 "$tmp/install.log")"

for program in tessella kinetor tessella-tool; do
    [ -x "$prefix/bin/$program" ] || fail "bin/$program is not installed"
done
share="$prefix/share/tessella"
diff -r "$DATA_DIR" "$share" > "$tmp/data.diff" || fail "share/tessella differs from the game data: $(head -n 5 "$tmp/data.diff")"
for f in gfx/exit.mff gfx/image.mff misc/font1.fnt share.pcx ver.fli; do
    [ -s "$share/$f" ] || fail "share/tessella/$f is missing"
done
ls "$share"/data/cdf/*.cdf > /dev/null 2>&1 || fail "share/tessella holds no card"

desktop="$prefix/share/applications/tessella.desktop"
[ -f "$desktop" ] || fail "no share/applications/tessella.desktop"
grep -qx '\[Desktop Entry\]' "$desktop" || fail "tessella.desktop has no [Desktop Entry] group"
for line in 'Type=Application' 'Exec=tessella' 'Icon=tessella'; do
    grep -qx "$line" "$desktop" || fail "tessella.desktop lacks $line"
done
if command -v desktop-file-validate > /dev/null; then
    desktop-file-validate "$desktop" || fail "tessella.desktop does not validate"
fi
icon=$(find "$prefix/share/icons" -name tessella.svg | sed -n 1p)
[ -n "$icon" ] || fail "no tessella.svg under share/icons"
case "$icon" in
    "$prefix/share/icons/hicolor/scalable/apps/tessella.svg") ;;
    *) fail "the icon is at ${icon#"$prefix/"}, not share/icons/hicolor/scalable/apps" ;;
esac
grep -q '<svg' "$icon" || fail "tessella.svg is not an SVG picture"

# A card only the installed library has, first in the chooser: playing it
# shows that the game read the installed data and not the build tree's.
{ echo "descrizione: Facile - Scheda dell'installazione"; cat "$(dirname "$0")/lib/prova.txt"; } > "$tmp/aaprova.src"
"$prefix/bin/tessella-tool" cdf build "$tmp/aaprova.src" "$share/data/cdf/aaprova.cdf" > "$tmp/card.log" 2>&1 ||
    fail "the installed tessella-tool cannot build a card: $(cat "$tmp/card.log")"

# The intro, the title, a new player "ugo", a new card (the first of the
# list), "ora" typed at 4 across (cell 2, 1 of the 5 x 4 board), the save,
# and the exit dialog.
cat > "$tmp/play.txt" << 'S'
key Enter
wait 300
key Enter
wait 1500
key Up
key Enter
wait 300
type ugo
key Enter
wait 1500
key Down
key Enter
wait 1500
click left 230 265
key Enter
wait 3000
click left 406 285
type ora
key Enter
wait 500
shot board
key Esc
wait 300
key x
wait 2000
key Esc
wait 300
key s
wait 1000
S

snapshot() { (cd "$prefix" && find . -printf '%p %s %m\n' | LC_ALL=C sort && find . -type f -exec md5sum {} + | LC_ALL=C sort); }
snapshot > "$tmp/prefix.before"
run="$tmp/run"
home="$tmp/home"
user="$tmp/user"
mkdir -p "$run" "$home" "$tmp/shots"
chmod a-w "$run"
status=0
(cd "$run" && env -u TESSELLA_DATA_DIR -u TESSELLA_USER_DIR -u XDG_DATA_HOME HOME="$home" \
    "$prefix/bin/tessella" --headless --script "$tmp/play.txt" --shots "$tmp/shots" --user "$user" \
    --time-limit 600) > "$tmp/game.out" 2> "$tmp/game.err" || status=$?
[ "$status" = 0 ] || fail "the installed game ended with $status: $(cat "$tmp/game.err")"
mkdir -p "$OUT_DIR/screens"
cp "$tmp/shots/board.png" "$OUT_DIR/screens/install_board.png" 2> /dev/null || fail "no screenshot of the board"

sav=$(find "$user" -ipath "$user/player/ugo/aaprova.sav" | sed -n 1p)
[ -n "$sav" ] || fail "no progress file of the installed card: $(cd "$user" && find . -type f | paste -sd' ')"
"$prefix/bin/tessella-tool" sav dump "$sav" > "$tmp/sav.txt" || fail "the progress file does not read back"
grep -q "Scheda dell'installazione" "$tmp/sav.txt" || fail "the progress file is not of the installed card: $(cat "$tmp/sav.txt")"
grid=$(sed -n '/^grid:/,$p' "$tmp/sav.txt" | tail -n +2 | sed 's/^ *//' | paste -sd/)
[ "$grid" = "...../..ora/...../....." ] || fail "the progress file holds $grid"
files=$(cd "$user" && find . -type f | tr a-z A-Z | LC_ALL=C sort | paste -sd' ')
[ "$files" = "./PLAYER/UGO/AAPROVA.SAV ./PLAYER/UGO/DESC.TXT" ] || fail "the user's folder holds $files"

snapshot > "$tmp/prefix.after"
cmp -s "$tmp/prefix.before" "$tmp/prefix.after" ||
    fail "the game changed the installed tree: $(diff "$tmp/prefix.before" "$tmp/prefix.after" | head -n 5)"
[ -z "$(ls -A "$run")" ] || fail "the game wrote into the current folder: $(ls -A "$run")"
[ -z "$(ls -A "$home")" ] || fail "the game wrote into \$HOME although --user was given: $(cd "$home" && find .)"

# The installed kinetor finds the installed animation (a missing one ends
# it with status 3).
printf 'wait 2000\nshot anim\nkey Enter\n' > "$tmp/anim.txt"
status=0
(cd "$run" && env -u TESSELLA_DATA_DIR -u TESSELLA_USER_DIR HOME="$home" \
    "$prefix/bin/kinetor" --script "$tmp/anim.txt" --shots "$tmp/shots" --user "$user" ver.fli 100) \
    > "$tmp/anim.out" 2> "$tmp/anim.err" || status=$?
[ "$status" = 0 ] || fail "the installed kinetor ended with $status: $(cat "$tmp/anim.err")"
[ -s "$tmp/shots/anim.png" ] || fail "no screenshot of the installed kinetor"

# Without --user the user's folder is $XDG_DATA_HOME/tessella.
printf 'key Enter\nwait 300\nkey Esc\nwait 300\nkey s\nwait 1000\n' > "$tmp/exit.txt"
status=0
(cd "$run" && env -u TESSELLA_DATA_DIR -u TESSELLA_USER_DIR HOME="$home" XDG_DATA_HOME="$tmp/xdg" \
    "$prefix/bin/tessella" --script "$tmp/exit.txt" --time-limit 600 fast) > "$tmp/xdg.out" 2> "$tmp/xdg.err" || status=$?
[ "$status" = 0 ] || fail "the installed game without --user ended with $status: $(cat "$tmp/xdg.err")"
[ -d "$tmp/xdg/tessella" ] || fail "no user's folder in \$XDG_DATA_HOME/tessella"
[ -z "$(ls -A "$home")" ] || fail "the game wrote into \$HOME with XDG_DATA_HOME set: $(cd "$home" && find .)"

# Installed into ~/.local, the data and the default user's folder are one
# folder: the game plays and saves there and leaves every installed file as
# it was.
(cd "$prefix" && find . -type f -exec md5sum {} + > "$tmp/installed.md5")
status=0
(cd "$run" && env -u TESSELLA_DATA_DIR -u TESSELLA_USER_DIR HOME="$home" XDG_DATA_HOME="$prefix/share" \
    "$prefix/bin/tessella" --script "$tmp/play.txt" --time-limit 600) > "$tmp/local.out" 2> "$tmp/local.err" ||
    status=$?
[ "$status" = 0 ] || fail "the game sharing its data folder ended with $status: $(cat "$tmp/local.err")"
(cd "$prefix" && md5sum --quiet -c "$tmp/installed.md5") > "$tmp/local.md5" 2>&1 ||
    fail "the game sharing its data folder changed installed files: $(head -n 3 "$tmp/local.md5")"
[ -n "$(find "$share" -ipath "$share/player/ugo/aaprova.sav")" ] ||
    fail "the game sharing its data folder saved no progress: $(cd "$share" && find . -newer "$tmp/installed.md5" -type f)"
echo "install test passed: $prefix"
