#!/bin/bash
# tessella-tool cdf: build, source (back to the same bytes), check with line
# numbers and exit status, dump, and generate (same seed, same card).
set -euo pipefail
work="$OUT_DIR/cdf_tool"
rm -rf "$work" && mkdir -p "$work"

cat > "$work/prova.txt" <<'CARD'
descrizione: Facile - prova
aiuti: 2

griglia:
ago
r#r
ala

orizzontali:
1. Ha la cruna
3. Serve per volare

verticali:
1. Altare antico
2. Sessanta minuti, più o meno
CARD

"$TOOL_BIN" cdf build "$work/prova.txt" "$work/prova.cdf"
"$TOOL_BIN" cdf source "$work/prova.cdf" > "$work/back.txt"
"$TOOL_BIN" cdf build "$work/back.txt" "$work/back.cdf"
cmp "$work/prova.cdf" "$work/back.cdf"
"$TOOL_BIN" cdf source "$work/prova.cdf" "$work/back2.txt"
cmp "$work/back.txt" "$work/back2.txt"
"$TOOL_BIN" cdf check "$work/prova.txt" "$work/prova.cdf"

out=$("$TOOL_BIN" cdf dump "$work/prova.cdf")
grep -q '^size: *3 x 3, 3 numbered cells$' <<<"$out"
grep -q '2\. ora *Sessanta minuti, più o meno' <<<"$out"

# A missing definition: an error at the section's line, and a failing status.
grep -v '^3\. ' "$work/prova.txt" > "$work/rotta.txt"
if "$TOOL_BIN" cdf check "$work/rotta.txt" 2> "$work/err.txt"; then
  echo "a card without a definition passed the check" >&2
  exit 1
fi
grep -q 'rotta.txt:9: error: across word 3 (ala) has no definition' "$work/err.txt"
if "$TOOL_BIN" cdf build "$work/rotta.txt" "$work/rotta.cdf" 2>/dev/null || [ -e "$work/rotta.cdf" ]; then
  echo "a broken card was built" >&2
  exit 1
fi

# The filler: the same seed gives the same source, which passes the check.
words="$SRC_DIR/assets/words"
"$TOOL_BIN" cdf generate --words "$words" --seed 7 --size 9x9 --blacks 22 --name gen --out "$work/gen.txt"
"$TOOL_BIN" cdf generate --words "$words" --seed 7 --size 9x9 --blacks 22 --name gen > "$work/gen2.txt"
cmp "$work/gen.txt" "$work/gen2.txt"
"$TOOL_BIN" cdf check "$work/gen.txt"

# A command's --help: its own usage lines on stdout, status 0.
help=$("$TOOL_BIN" cdf --help)
[[ "$help" == *"tessella-tool cdf build SRC OUT.cdf"* && "$help" != *"mff list"* ]] || { echo "cdf --help said: $help" >&2; exit 1; }
echo ok
