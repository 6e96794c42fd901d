#!/bin/bash
# The built library, measured by cdf check and cdf stats: every card passes
# the check (font1 of the built data included), and the figures meet the
# library's: 100+ cards (35+ Facile, 35+ Medio, 30+ Difficile), the seven
# sizes, no answer in more than 15 % of the cards, no pair used more than 3 times.
set -euo pipefail
work="$OUT_DIR/library_figures"
rm -rf "$work" && mkdir -p "$work"
# The cards built from assets/cards (a build tree may keep cards since removed).
cards=()
for src in "$SRC_DIR"/assets/cards/*.txt; do
  cards+=("$DATA_DIR/data/cdf/$(basename "$src" .txt).cdf")
done
"$TOOL_BIN" cdf check --words "$SRC_DIR/assets/words" --font "$DATA_DIR/misc/font1.fnt" "${cards[@]}" > "$work/check.txt"
"$TOOL_BIN" cdf stats --words "$SRC_DIR/assets/words" "${cards[@]}" > "$work/stats.txt"
python3 - "$work/stats.txt" <<'PY'
import re, sys
text = open(sys.argv[1]).read()
faults = []
m = re.search(r"^cards: +(\d+) \(Facile (\d+), Medio (\d+), Difficile (\d+), no level (\d+)\)", text, re.M)
cards, f, m_, d, none = map(int, m.groups())
if cards < 100: faults.append(f"{cards} cards")
if f < 35 or m_ < 35 or d < 30 or none: faults.append(f"levels {f} {m_} {d} {none}")
sizes = re.search(r"^sizes: +(.*)$", text, re.M).group(1)
for s in ("9x9", "13x9", "13x11", "15x11", "16x12", "18x13", "20x14"):
    if not re.search(rf"\b{s} \d+", sizes): faults.append(f"no {s} card")
share = float(re.search(r"^answer in most cards: \S+, in \d+ of \d+ \(([\d.]+) %\)", text, re.M).group(1))
if share > 15: faults.append(f"an answer in {share} % of the cards")
over = int(re.search(r"used more than 3 times: (\d+)", text).group(1))
if over: faults.append(f"{over} pairs used more than 3 times")
if int(re.search(r"^wide cards short of 9\+ answers: (\d+)", text, re.M).group(1)): faults.append("wide cards short of long answers")
for line in text.splitlines():
    cols = line.split()
    if len(cols) == 9 and cols[0] != "card":
        name, size, level, answers, black, two, codes = cols[:7]
        if float(black) > 18 or float(two) > 18 or int(codes) > (0 if level == "Facile" else 3):
            faults.append(line)
print("\n".join(faults) if faults else "ok")
sys.exit(1 if faults else 0)
PY
