#!/bin/bash
# The word list keeps its rules: spelling against Debian's Italian dictionary
# (hunspell-it), length, root, code page, one definition per answer at least.
set -euo pipefail
python3 "$SRC_DIR/tools/wordcheck.py" "$SRC_DIR/assets/words"
echo ok
