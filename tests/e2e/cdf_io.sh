#!/bin/bash
# Cards in and out: a 5x5 and a 13x9 crossword written as ipuz and .puz by
# another program are imported into the user's card folder and played to the
# solved card; a 15x15 is refused with its reason, damaged and scrambled .puz
# files too; every library card exported as ipuz imports back byte for byte
# and prints on one A4 page whose text holds every definition.
set -euo pipefail
source "$(dirname "$0")/lib/play.bash"
play_work cdfio
fixtures=$(cd "$(dirname "$0")/cdf_io" && pwd)
xw() { python3 "$fixtures/xwfiles.py" "$@"; }
library="$DATA_DIR/data/cdf"

# solution_rows SRC: the grid rows of a source with "." for black cells, as
# a progress file holds the solved card.
solution_rows() { sed -n '/^griglia:/,/^$/p' "$1" | sed '1d;/^$/d' | tr '#' '.' | paste -sd/; }

# play_import FILE SRC NAME: imports FILE into the user's card folder, checks
# the card against its source, plays it to the solved card and checks the
# progress file.
play_import() {
    local file=$1 src=$2 name=$3 run
    run=$(basename "$file" | tr . _)
    rm -rf "$user/data" "$user/PLAYER"
    TESSELLA_USER_DIR="$user" "$TOOL_BIN" cdf import "$file" > "$work/$run.import" 2>&1 ||
        fail "import $file: $(cat "$work/$run.import")"
    [ -f "$user/data/cdf/$name.cdf" ] || fail "$file did not become $name.cdf: $(cat "$work/$run.import")"
    # The definitions are the source's, whatever the file's characters were.
    diff <(sed -n '/^orizzontali:/,$p' "$src" | grep -v '^$') \
        <("$TOOL_BIN" cdf source "$user/data/cdf/$name.cdf" | sed -n '/^orizzontali:/,$p' | grep -v '^$') ||
        fail "$file: the definitions differ from the source"
    {
        echo "$to_card"
        xw play "$src"
        echo "wait 1500"
        echo "shot done"
        echo "key Enter"
        echo "wait 300"
        echo "key Enter"
        echo "wait 300"
        echo "key x"
        echo "wait 2000"
    } | script "$run"
    run_game "$run"
    expect_grid "DATA/CDF/$name.SAV" "$(solution_rows "$src")"
    "$TOOL_BIN" sav dump "$(user_file "DATA/CDF/$name.SAV")" | grep 'correct: *1' > /dev/null ||
        fail "$file: the progress file does not say solved"
}

xw ipuz "$fixtures/cinque.txt" "$work/cinque.ipuz" --style rich --title "Miele e onice"
xw puz "$fixtures/cinque.txt" "$work/cinque.puz" --title "Miele e onice"
xw ipuz "$fixtures/tredici.txt" "$work/tredici.ipuz" --title "Tredici per nove"
xw puz "$fixtures/tredici.txt" "$work/tredici.puz" --title "Tredici per nove" --typographic
play_import "$work/cinque.ipuz" "$fixtures/cinque.txt" mieleeon
keep cinque_ipuz done cdf_import_5x5
play_import "$work/cinque.puz" "$fixtures/cinque.txt" mieleeon
play_import "$work/tredici.ipuz" "$fixtures/tredici.txt" tredicip
keep tredici_ipuz done cdf_import_13x9
play_import "$work/tredici.puz" "$fixtures/tredici.txt" tredicip
grep -q "replaced: ’" "$work/tredici_puz.import" || fail "the typographic apostrophes were not listed"

# refused FILE TEXT [OPTION...]: the import fails with one line naming the file
# and saying TEXT, and writes no card.
refused() {
    local file=$1 text=$2 out status=0
    shift 2
    rm -rf "$user/data"
    out=$(TESSELLA_USER_DIR="$user" "$TOOL_BIN" cdf import "$file" "$@" 2>&1) || status=$?
    [ "$status" = 1 ] || fail "import of $file ended with $status: $out"
    [ "$(wc -l <<< "$out")" = 1 ] && [[ "$out" == "$file: error: "*"$text"* ]] || fail "import of $file said: $out"
    [ -z "$(ls -A "$user/data/cdf" 2>/dev/null)" ] || fail "a refused import of $file wrote a card"
}
for ext in ipuz puz; do
    xw open 15 15 "$work/quindici.$ext"
    refused "$work/quindici.$ext" "the grid is 15x15, the board holds at most 20x14"
done
xw puz "$fixtures/tredici.txt" "$work/damaged.puz" --damage
refused "$work/damaged.puz" "checksums do not match"
TESSELLA_USER_DIR="$user" "$TOOL_BIN" cdf import "$work/damaged.puz" "$work/forced.cdf" --force 2> "$work/forced.err" > /dev/null ||
    fail "--force did not import the damaged file"
grep -q "warning: the checksums do not match" "$work/forced.err" || fail "--force said nothing of the checksums"
xw puz "$fixtures/tredici.txt" "$work/scrambled.puz" --scramble
refused "$work/scrambled.puz" "scrambled"
head -c 300 "$work/tredici.puz" > "$work/short.puz"
refused "$work/short.puz" "truncated file"
head -c 500 "$work/tredici.ipuz" > "$work/short.ipuz"
refused "$work/short.ipuz" "malformed JSON"

# Every library card: export, import, the same bytes; printed on one page
# whose text holds the title and every definition.
mkdir -p "$work/lib"
cards=0
for card in "$library"/*.cdf; do
    name=$(basename "$card" .cdf)
    "$TOOL_BIN" cdf export "$card" "$work/lib/$name.ipuz" || fail "export of $name"
    python3 -c 'import json, sys; d = json.load(open(sys.argv[1])); assert d["version"] == "http://ipuz.org/v2"' \
        "$work/lib/$name.ipuz" || fail "$name.ipuz is no ipuz v2 JSON"
    "$TOOL_BIN" cdf import "$work/lib/$name.ipuz" "$work/lib/$name.cdf" > /dev/null 2> "$work/lib/$name.err" ||
        fail "import of $name.ipuz: $(cat "$work/lib/$name.err")"
    cmp -s "$card" "$work/lib/$name.cdf" || fail "$name changed in the round trip through ipuz"
    "$TOOL_BIN" cdf print "$card" "$work/lib/$name.pdf" || fail "print of $name"
    pdfinfo "$work/lib/$name.pdf" | grep '^Pages: *1$' > /dev/null || fail "$name does not print on one page"
    pdftotext "$work/lib/$name.pdf" - | tr -s ' \n' '  ' > "$work/lib/$name.text"
    "$TOOL_BIN" cdf source "$card" | sed -n 's/^descrizione: //p; /^orizzontali:/,$ s/^\([0-9]*\. .*\)/\1/p' |
        while IFS= read -r line; do
            grep -qF -- "$line" "$work/lib/$name.text" || fail "$name.pdf lacks \"$line\""
        done
    cards=$((cards + 1))
done
[ "$cards" -gt 0 ] || fail "no library cards in $library"

# The solution page and a player's letters.
first=$(ls "$library"/*.cdf | sed -n 1p)
"$TOOL_BIN" cdf print "$first" "$work/solution.pdf" --solution
pdfinfo "$work/solution.pdf" | grep '^Pages: *2$' > /dev/null || fail "--solution does not add a page"
put_sav progress.sav "Miele e onice" "miele/ao#e#/onice/#i#ct/borea" "miele/...../...../...../borea"
TESSELLA_USER_DIR="$user" "$TOOL_BIN" cdf import "$work/cinque.puz" "$work/cinque.cdf" > /dev/null 2>&1
"$TOOL_BIN" cdf print "$work/cinque.cdf" "$work/progress.pdf" --progress "$user/progress.sav"
pdftotext "$work/progress.pdf" - | grep '^B$' > /dev/null || fail "the player's letters are not printed"
out=$("$TOOL_BIN" cdf print "$library/$(basename "$(ls "$library"/*.cdf | tail -n 1)")" "$work/x.pdf" --progress "$user/progress.sav" 2>&1) &&
    fail "a progress file of another size was printed"
[[ "$out" == *"not of this one"* ]] || fail "print with a foreign progress file said: $out"

# Two printed cards as pictures for review: the first and the largest.
mkdir -p "$OUT_DIR/screens"
largest=$(ls -S "$library"/*.cdf | sed -n 1p)
pdftoppm -r 80 -png -singlefile "$work/lib/$(basename "$first" .cdf).pdf" "$OUT_DIR/screens/cdf_print_first"
pdftoppm -r 80 -png -singlefile "$work/lib/$(basename "$largest" .cdf).pdf" "$OUT_DIR/screens/cdf_print_largest"
echo "cdf_io: 4 imports played, $cards library cards round-tripped and printed"
