#!/usr/bin/env bash
# The layers of game/ (model, common, play, shell): includes go downwards
# only, say their layer, and make no circle.
set -u
SRC_DIR=${SRC_DIR:-$(cd "$(dirname "$0")/../.." && pwd)}
python3 "$SRC_DIR/tests/e2e/lib/layers.py" "$SRC_DIR" || { echo "FAIL: the game's layers are crossed" >&2; exit 1; }
echo "layers: game/ includes go one way"
