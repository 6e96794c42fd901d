#!/usr/bin/env python3
"""Checks the word list (assets/words/*.tsv) and prints its figures.

usage: wordcheck.py [--prefix P] [--no-spell] [DIR]

Every line must be `answer<TAB>definition<TAB>levels[<TAB>c]` with an answer
of a-z, a definition of at most 68 characters that the game's font draws, that holds
neither the answer nor a word sharing its root (see shares_root), and levels made
of f, m, d (or the older 1, 2, 3). Answers must be known to Debian's Italian
dictionary (hunspell -d it_IT), as written or with an accent on the last
vowel, or be listed in a PREFIX_fuori_dizionario.txt beside the lists;
answers marked as codes (fourth column c) are exempt.
Exits 1 when a line breaks a rule; each fault is printed as file:line: reason.
"""
import glob
import os
import re
import subprocess
import sys
import unicodedata

MAX_DEF = 68


def drawn_characters():
    """What the game's definition font draws: printable ASCII and the high
    characters of tools/lib/fontchars.h, which the data builder renders."""
    header = os.path.join(os.path.dirname(os.path.abspath(__file__)), "lib", "fontchars.h")
    with open(header, encoding="utf-8") as f:
        table = f.read().split("kHighChars[]", 1)[1]
    high = {chr(int(uc, 16)) for uc in re.findall(r"\{0x[0-9A-Fa-f]+,\s*0x([0-9A-Fa-f]+)\}", table)}
    return set(chr(c) for c in range(32, 127)) | high


DRAWN = drawn_characters()
ACCENTS = {"a": "à", "e": "èé", "i": "ì", "o": "ò", "u": "ù"}


def fold(text):
    """Lower case, accents dropped, as an answer is written in the grid."""
    nfd = unicodedata.normalize("NFD", text.lower())
    return "".join(c for c in nfd if not unicodedata.combining(c))


def words_of(text):
    return re.findall(r"[a-z]+", fold(text))


def shares_root(answer, definition):
    """A word of the definition that gives the answer away: the answer itself,
    a word with the answer's first four letters, a word whose first five
    letters lie inside the answer (CORAGGIO in INCORAGGIARE), or a word that
    holds the answer's first five letters (RICOPIARE for COPIARE). The card
    checker (RootShared in tools/lib/generate.cpp) keeps the same rule; the
    cases of tests/fixtures/root_cases.tsv hold both to it."""
    for w in words_of(definition):
        if w == answer:
            return w
        if len(answer) >= 4 and len(w) >= 4 and w[:4] == answer[:4]:
            return w
        if len(w) >= 5 and w[:5] in answer:
            return w
        if len(answer) >= 5 and answer[:5] in w:
            return w
    return None


def spelling_candidates(answer):
    yield answer
    for i in range(len(answer) - 1, -1, -1):
        if answer[i] in ACCENTS:
            for acc in ACCENTS[answer[i]]:
                yield answer[:i] + acc + answer[i + 1:]
            break


def unknown_to_dictionary(answers):
    """The answers hunspell knows in none of their spellings."""
    cands = {}
    for a in answers:
        for c in spelling_candidates(a):
            cands.setdefault(c, set()).add(a)
            cands.setdefault(c.capitalize(), set()).add(a)
    words = sorted(cands)
    out = subprocess.run(["hunspell", "-d", "it_IT", "-l"], input="\n".join(words) + "\n",
                         capture_output=True, text=True, check=True).stdout.split("\n")
    bad = set(w for w in out if w)
    known = set()
    for w in words:
        if w not in bad:
            known |= cands[w]
    return set(answers) - known


def main(argv):
    prefix = ""
    spell = True
    folder = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "assets", "words")
    args = list(argv)
    while args:
        a = args.pop(0)
        if a == "--prefix":
            prefix = args.pop(0)
        elif a == "--no-spell":
            spell = False
        else:
            folder = a
    faults = []
    entries = []  # (file, line, answer, definition, levels, code)
    for path in sorted(glob.glob(os.path.join(folder, prefix + "*.tsv"))):
        name = os.path.basename(path)
        with open(path, encoding="utf-8") as f:
            for n, line in enumerate(f, 1):
                line = line.rstrip("\n")
                if not line.strip() or line.startswith("#"):
                    continue
                cols = line.split("\t")
                where = f"{name}:{n}"
                if len(cols) < 2 or len(cols) > 4:
                    faults.append(f"{where}: expected answer<TAB>definition<TAB>levels[<TAB>c]")
                    continue
                answer, definition = cols[0], cols[1]
                levels = cols[2] if len(cols) > 2 else "1"
                code = len(cols) > 3 and cols[3] == "c"
                if len(cols) > 3 and cols[3] != "c":
                    faults.append(f"{where}: fourth column must be c")
                if not re.fullmatch(r"[a-z]{2,20}", answer):
                    faults.append(f"{where}: answer '{answer}' is not 2-20 letters a-z")
                    continue
                if not (re.fullmatch(r"[fmd]+", levels) or levels in ("1", "2", "3")):
                    faults.append(f"{where}: levels '{levels}' are not f, m, d")
                if definition != definition.strip() or not definition:
                    faults.append(f"{where}: definition empty or with spaces at its ends")
                if len(definition) > MAX_DEF:
                    faults.append(f"{where}: definition of {len(definition)} characters (max {MAX_DEF})")
                undrawn = sorted(set(ch for ch in definition if ch not in DRAWN))
                if undrawn:
                    faults.append(f"{where}: the game's font cannot draw {' '.join(undrawn)}")
                root = shares_root(answer, definition)
                if root:
                    faults.append(f"{where}: definition of '{answer}' holds '{root}'")
                entries.append((where, answer, definition, levels, code))
    seen = {}
    for where, answer, definition, _, _ in entries:
        key = (answer, fold(definition))
        if key in seen:
            faults.append(f"{where}: same definition of '{answer}' as {seen[key]}")
        else:
            seen[key] = where
    answers = sorted(set(e[1] for e in entries))
    if spell and answers:
        listed = {}
        for path in glob.glob(os.path.join(folder, prefix + "*fuori_dizionario.txt")):
            with open(path, encoding="utf-8") as f:
                for n, line in enumerate(f, 1):
                    if line.strip() and not line.startswith("#"):
                        cols = line.rstrip("\n").split("\t")
                        if len(cols) < 2 or not cols[1].strip():
                            faults.append(f"{os.path.basename(path)}:{n}: answer<TAB>why it is right")
                        listed[cols[0].strip()] = True
        first = {}
        for where, answer, *_ in entries:
            first.setdefault(answer, where)
        codes = set(e[1] for e in entries if e[4])  # a code is checked by its definition
        for a in sorted(unknown_to_dictionary(answers)):
            if a not in listed and a not in codes:
                faults.append(f"{first[a]}: '{a}' is not in the Italian dictionary nor in a _fuori_dizionario list")
    for f in faults:
        print(f)
    by_len = [len(a) for a in answers]
    print(f"{len(entries)} definitions, {len(answers)} answers: "
          f"{sum(1 for l in by_len if l >= 7)} of 7+ letters, {sum(1 for l in by_len if l >= 10)} of 10+, "
          f"{sum(1 for l in by_len if l <= 3)} of 2-3; "
          f"codes {len(set(e[1] for e in entries if e[4]))}; "
          f"levels f {sum(1 for e in entries if 'f' in e[3] or e[3] == '1')}, "
          f"m {sum(1 for e in entries if 'm' in e[3] or e[3] in '12')}, "
          f"d {sum(1 for e in entries if 'd' in e[3] or e[3] in '123')}; "
          f"{len(faults)} faults", file=sys.stderr)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
