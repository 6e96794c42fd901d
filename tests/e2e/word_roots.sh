#!/bin/bash
# The word-list checker judges a definition sharing its answer's root as the
# card checker does: both read the cases of tests/fixtures/root_cases.tsv
# (the card checker's side is in tool_generate_test).
set -euo pipefail
python3 - "$SRC_DIR/tools" "$SRC_DIR/tests/fixtures/root_cases.tsv" <<'PY'
import sys
sys.path.insert(0, sys.argv[1])
import wordcheck
faults, cases = [], 0
with open(sys.argv[2], encoding="utf-8") as f:
    for n, line in enumerate(f, 1):
        if not line.strip() or line.startswith("#"):
            continue
        answer, definition, expected = line.rstrip("\n").split("\t")
        got = wordcheck.shares_root(answer, definition) or "-"
        cases += 1
        if got != expected:
            faults.append(f"root_cases.tsv:{n}: {answer} / {definition}: {got}, expected {expected}")
print("\n".join(faults) if faults else f"ok ({cases} cases)")
sys.exit(1 if faults or not cases else 0)
PY
