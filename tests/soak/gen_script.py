#!/usr/bin/env python3
"""Writes the input script of a soak run of tessella: seeded random actions in
every screen, grouped in episodes.

Each episode starts on a fresh start of the game (run.sh runs one process per
episode, all sharing one user's folder), reaches its screen with the keys a
person would press from the title, and then sends random actions weighted
towards that screen's keys and hot spots: keys of every table the game reads,
typed words, clicks of the three buttons anywhere or on hot spots, moves,
drags and pauses. Whatever the actions lead to (another screen, the exit) is
part of the run. One episode may solve a card word by word, so that the end of
a solved card is reached too.

An episode begins with the line "# episode N KIND fast|intro"; "shot mN_K"
markers every few actions tell run.sh how far a run got.
"""

import argparse
import random
import sys
from pathlib import Path

NAMED = (["Enter", "Esc", "Backspace", "Tab", "Space", "Up", "Down", "Left", "Right",
          "PgUp", "PgDn", "Del", "ShiftDel"]
         + [f"F{i}" for i in range(1, 11)] + [f"ShiftF{i}" for i in range(1, 11)])
LETTERS = [chr(c) for c in range(ord("a"), ord("z") + 1)]
CHARS = LETTERS + [c.upper() for c in LETTERS] + [str(d) for d in range(10)] + list(".,;:-'?!+*/")
ACCENTED = list("àèéìòù")
MARK_EVERY = 25


def hot_spots(data_dir, name):
    """The rectangles of a hot-spot table of the game data, or none."""
    path = Path(data_dir) / "gfx" / name
    try:
        lines = path.read_text(errors="replace").split("\n")[1:]
    except OSError:
        return []
    spots = []
    for line in lines:
        parts = line.split()
        if len(parts) >= 4 and all(p.lstrip("-").isdigit() for p in parts[:4]):
            x1, y1, x2, y2 = (int(p) for p in parts[:4])
            if x1 <= x2 and y1 <= y2:
                spots.append((x1, y1, x2, y2))
    return spots


class Card:
    """A card source ("tessella-tool cdf source"): its grid and its words."""

    def __init__(self, text):
        self.rows = []
        grid = False
        for line in text.split("\n"):
            if line.startswith("griglia:"):
                grid = True
            elif grid and not line.strip():
                break
            elif grid:
                self.rows.append(line.strip())
        self.h = len(self.rows)
        self.w = len(self.rows[0]) if self.rows else 0

    def letter(self, x, y):
        return 0 <= x < self.w and 0 <= y < self.h and self.rows[y][x] != "#"

    def words(self, direction):
        """(x, y, direction, word, cells) of the words of a direction (0 across,
        1 down), in reading order."""
        dx, dy = ((1, 0), (0, 1))[direction]
        found = []
        for y in range(self.h):
            for x in range(self.w):
                if not self.letter(x, y) or self.letter(x - dx, y - dy) or not self.letter(x + dx, y + dy):
                    continue
                cells = []
                while self.letter(x + len(cells) * dx, y + len(cells) * dy):
                    cells.append((x + len(cells) * dx, y + len(cells) * dy))
                found.append((x, y, direction, "".join(self.rows[cy][cx] for cx, cy in cells), cells))
        return found

    def solution_order(self):
        """Every word across, then the words down that hold a cell no word
        across holds: the last of them completes the card."""
        across = self.words(0)
        covered = {c for w in across for c in w[4]}
        return across + [w for w in self.words(1) if any(c not in covered for c in w[4])]

    def starts_both(self, x, y):
        across = not self.letter(x - 1, y) and self.letter(x + 1, y)
        down = not self.letter(x, y - 1) and self.letter(x, y + 1)
        return across and down


class Episode:
    def __init__(self, rng, number, kind, intro):
        self.rng = rng
        self.number = number
        self.kind = kind
        self.lines = [f"# episode {number} {kind} {'intro' if intro else 'fast'}"]
        self.actions = 0
        self.marks = 0

    def emit(self, line, action=True):
        self.lines.append(line)
        if action:
            self.actions += 1
            if self.actions % MARK_EVERY == 0:
                self.marks += 1
                self.lines.append(f"shot m{self.number}_{self.marks}")

    def key(self, name, times=1):
        self.emit(f"key {name}" + (f" {times}" if times > 1 else ""))

    def wait(self, ms):
        self.lines.append(f"wait {ms}")

    def point(self):
        return self.rng.randrange(800), self.rng.randrange(600)

    def in_spot(self, spots):
        x1, y1, x2, y2 = self.rng.choice(spots)
        return self.rng.randint(x1, x2), self.rng.randint(y1, y2)

    # Ways to the screens, from the title of a fresh start (no player, so
    # menu item 2 is disabled and Down from item 1 reaches item 3).
    def to_menu(self):
        self.key("Enter")
        self.wait(300)

    def to_player_chooser(self):
        self.to_menu()
        self.key("Enter")
        self.wait(1500)

    def to_cards(self):
        self.to_menu()
        self.key("Down")
        self.key("Enter")
        self.wait(1500)

    def to_options(self):
        self.to_menu()
        self.key("Down", 2)
        self.key("Enter")
        self.wait(1500)

    def to_credits(self):
        self.to_menu()
        self.key("Down", 3)
        self.key("Enter")
        self.wait(1500)

    def pick_card(self):
        """Scrolls the chooser a little, clicks one of the six rows, confirms."""
        for _ in range(self.rng.choice([0, 0, 0, 1, 2, 5, 40])):
            self.emit("click left 421 377")
        self.emit(f"click left 230 {265 + 20 * self.rng.randrange(6)}")
        self.key("Enter")
        self.wait(3000)

    def choose_player(self):
        """Takes the player of list row 1-7 (none when the row is empty);
        the menu then continues from item 1, whose next item leads to one of
        the two card lists."""
        self.to_player_chooser()
        self.key(str(self.rng.randint(1, 7)))
        self.key("Down", 2)
        self.key("Enter")
        self.wait(1500)
        self.key("Down")
        self.key("Enter")
        self.wait(1500)

    def create_player(self, name, from_title):
        """Types a new player; the chooser then ends on the menu at item 1."""
        if from_title:
            self.to_menu()
        self.key("Enter")
        self.wait(1500)
        self.key("Up")
        self.key("Enter")
        self.emit(f"type {name}")
        self.key("Enter")
        self.wait(1500)

    def random_word(self):
        n = self.rng.choice([1, 2, 3, 4, 5, 7, 9, 15])
        return "".join(self.rng.choice(LETTERS) for _ in range(n))

    def random_action(self, keys, clicks):
        """One action: a key from the weighted table, or a pointer action."""
        r = self.rng.random()
        if r < clicks["share"]:
            kind = self.rng.choices(list(clicks["kinds"]), weights=list(clicks["kinds"].values()))[0]
            spots = clicks.get("spots")
            x, y = self.in_spot(spots) if spots and self.rng.random() < 0.6 else self.point()
            if kind == "move":
                self.emit(f"move {x} {y}")
            elif kind == "drag":
                self.emit(f"move {x} {y}")
                self.emit("press left")
                for _ in range(self.rng.randint(1, 4)):
                    self.emit("move %d %d" % self.point())
                self.emit("release left")
            else:
                self.emit(f"click {kind} {x} {y}")
            return
        if r < clicks["share"] + 0.04:
            self.emit(f"type {self.random_word()}")
            return
        if r < clicks["share"] + 0.07:
            self.wait(self.rng.choice([50, 200, 600, 1500, 3000]))
            return
        name = self.rng.choices(keys[0], weights=keys[1])[0]
        self.key(name, self.rng.choice([1, 1, 1, 1, 2, 3]) if name in ("Up", "Down", "PgUp", "PgDn") else 1)


class Generator:
    def __init__(self, args):
        self.rng = random.Random(args.seed)
        self.args = args
        data = args.data or "."
        self.spots = {name: hot_spots(data, name + ".hot") for name in ("player", "option", "scheda")}
        self.card = Card(Path(args.card).read_text()) if args.card else None
        self.frame = [int(v) for v in args.frame.split(",")] if args.frame else None

    def table(self, extra):
        """Every key with weight 1, plus the screen's own weights."""
        names = NAMED + CHARS + ACCENTED
        weights = [0.3 if n in ACCENTED else 1.0 for n in names]
        for name, w in extra.items():
            if name in names:
                weights[names.index(name)] += w
            else:
                names.append(name)
                weights.append(w)
        return names, weights

    def screens(self):
        """Key tables and pointer actions per kind of episode."""
        letters = {c: 3 for c in LETTERS}
        board = dict(letters, Space=8, Del=5, ShiftDel=4, F1=5, ShiftF1=3, F2=4, F3=4, F4=4,
                     F5=4, F6=4, F7=4, F10=3, ShiftF10=3, Enter=20, Backspace=8, Esc=3,
                     n=4, o=4, v=4, s=2, Up=3, Down=3)
        buttons = {"left": 6, "right": 2, "middle": 1, "move": 4, "drag": 1}
        return {
            "menu": (self.table({"Up": 25, "Down": 25, "Enter": 6, "Esc": 3, "n": 5}),
                     {"share": 0.2, "kinds": {"left": 1, "right": 1, "move": 6}}),
            "player": (self.table(dict({c: 2 for c in LETTERS}, Up=12, Down=12, Enter=12,
                                       PgUp=6, PgDn=6, Backspace=6,
                                       **{str(d): 6 for d in range(1, 8)})),
                       {"share": 0.3, "kinds": buttons, "spots": self.spots["player"]}),
            "options": (self.table(dict({c: 1 for c in LETTERS}, Up=10, Down=10, Enter=10,
                                        PgUp=8, PgDn=8, Backspace=4)),
                        {"share": 0.45, "kinds": buttons, "spots": self.spots["option"]}),
            "cards": (self.table({"Enter": 8, "Esc": 1}),
                      {"share": 0.6, "kinds": buttons, "spots": self.spots["scheda"]}),
            "play": (self.table(board),
                     {"share": 0.3, "kinds": {"left": 10, "right": 3, "middle": 2, "move": 4,
                                              "drag": 1}}),
            "credits": (self.table({}), {"share": 0.2, "kinds": buttons}),
            "exit": (self.table({"n": 10, "N": 3, "Left": 10, "Right": 10, "Enter": 4, "Esc": 4}),
                     {"share": 0.05, "kinds": buttons}),
            "wander": (self.table(dict(board, Up=8, Down=8, Enter=10)),
                       {"share": 0.3, "kinds": buttons}),
        }

    def solve(self, ep):
        """Types every word of the first card of the library, as a player
        without a name would: the card ends solved."""
        card = self.card
        w8, h8, w11, w12, h9, h14 = self.frame
        sx = (800 - 37 * card.w - w11 - w12) // 2 + w8 + 5
        sy = (600 - 37 * card.h - h9 - h14) // 2 + h8 + 5
        ep.to_cards()
        ep.emit("click left 230 265")
        ep.key("Enter")
        ep.wait(3000)
        # A card already solved by an earlier run asks whether to start again.
        ep.key("a")
        ep.wait(1000)
        for x, y, d, word, _ in card.solution_order():
            ep.emit(f"click left {sx + 37 * x + 18} {sy + 37 * y + 18}")
            if card.starts_both(x, y):
                ep.key("v" if d else "o")
                ep.key("Enter")
            ep.emit(f"type {word}")
            ep.key("Enter")
        # The end of a solved card: its message, one more key, the save question.
        ep.wait(1000)
        ep.key("Enter")
        ep.key("Enter")
        ep.key("x")
        ep.wait(2000)

    def episodes(self):
        args = self.args
        kinds = {"play": 10, "play_player": 6, "player": 5, "options": 5, "cards": 3,
                 "credits": 2, "exit": 2, "menu": 2, "wander": 3}
        screens = self.screens()
        count = max(4, args.actions // args.episode)
        plan = ["players"] + self.rng.choices(list(kinds), weights=list(kinds.values()), k=count - 1)
        if self.card and self.frame:
            plan.insert(1 + self.rng.randrange(len(plan)), "solve")
        for number, kind in enumerate(plan, 1):
            ep = Episode(self.rng, number, kind, intro=self.rng.random() < 0.2)
            length = int(args.episode * self.rng.uniform(0.5, 1.5)) * (3 if kind == "wander" else 1)
            screen = kind
            if kind == "players":
                for i, name in enumerate(("anna", "bruno", "carla")):
                    ep.create_player(name, from_title=i == 0)
                screen = "menu"
            elif kind == "solve":
                self.solve(ep)
                screen = "menu"
            elif kind == "play":
                ep.to_cards()
                ep.pick_card()
            elif kind == "play_player":
                ep.choose_player()
                ep.pick_card()
                screen = "play"
            elif kind == "player":
                ep.to_player_chooser()
            elif kind == "options":
                ep.to_options()
            elif kind == "cards":
                ep.to_cards()
            elif kind == "credits":
                ep.to_credits()
            elif kind == "exit":
                ep.to_menu()
                ep.key("Esc")
                ep.wait(300)
            elif kind in ("menu", "wander"):
                ep.to_menu()
            keys, clicks = screens[screen]
            while ep.actions < length:
                ep.random_action(keys, clicks)
            yield ep

    def write(self, out):
        total = 0
        episodes = list(self.episodes())
        out.write(f"# soak script: seed {self.args.seed}, {len(episodes)} episodes\n")
        for ep in episodes:
            out.write("\n".join(ep.lines) + "\n")
            total += ep.actions
        out.write(f"# {total} actions\n")
        return len(episodes), total


def main():
    p = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    p.add_argument("--seed", type=int, default=1)
    p.add_argument("--actions", type=int, default=5000, help="about this many actions in all")
    p.add_argument("--episode", type=int, default=150, help="average actions per episode")
    p.add_argument("--data", help="the game data, for the hot-spot tables")
    p.add_argument("--card", help="source of the library's first card (tessella-tool cdf source)")
    p.add_argument("--frame", help="sizes of the board's frame pieces: w8,h8,w11,w12,h9,h14")
    p.add_argument("--out", help="the script file (default: standard output)")
    args = p.parse_args()
    gen = Generator(args)
    if args.out:
        with open(args.out, "w", encoding="utf-8") as f:
            episodes, actions = gen.write(f)
    else:
        episodes, actions = gen.write(sys.stdout)
    print(f"{episodes} episodes, {actions} actions", file=sys.stderr)


if __name__ == "__main__":
    main()
