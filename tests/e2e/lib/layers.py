#!/usr/bin/env python3
"""The layers of game/: model, common, play, shell, each including only its
own folder and those before it; no include circle among the game's files
(a source counts with its header). Prints each fault; exits 1 when any.

layers.py SRC_DIR
"""
import glob
import os
import re
import sys

ORDER = ["model", "common", "play", "shell"]


def main(src):
    os.chdir(src)
    files = sorted(glob.glob("game/*/*.h") + glob.glob("game/*/*.cpp"))
    faults = []
    graph = {}
    for f in files:
        layer = f.split("/")[1]
        if layer not in ORDER:
            faults.append("%s: a folder outside the layers %s" % (f, ", ".join(ORDER)))
            continue
        deps = re.findall(r'#\s*include\s*"([^"]+)"', open(f, encoding="utf-8").read())
        for d in deps:
            if not d.startswith(("game/", "TOOL_SRC/", "platform/")):
                faults.append('%s: #include "%s" does not say its layer' % (f, d))
            if layer == "model" and d.startswith("TOOL_SRC/"):
                faults.append("%s: the model uses the toolkit (%s)" % (f, d))
        game = [d for d in deps if d.startswith("game/")]
        for d in game:
            dl = d.split("/")[1]
            if dl in ORDER and ORDER.index(dl) > ORDER.index(layer):
                faults.append("%s: includes %s of a layer above it" % (f, d))
        unit = f[:-4] + ".h" if f.endswith(".cpp") and os.path.exists(f[:-4] + ".h") else f
        graph.setdefault(unit, set()).update(d for d in game if d != unit)
    state, stack = {}, []

    def visit(u):
        state[u] = 1
        stack.append(u)
        for v in sorted(graph.get(u, ())):
            if state.get(v) == 1:
                faults.append("include circle: " + " -> ".join(stack[stack.index(v):] + [v]))
            elif not state.get(v):
                visit(v)
        stack.pop()
        state[u] = 2

    for u in sorted(graph):
        if not state.get(u):
            visit(u)
    for fault in faults:
        print(fault)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1] if len(sys.argv) > 1 else "."))
