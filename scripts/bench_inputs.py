#!/usr/bin/env python3
"""Writes the benchmark inputs, deterministically (a fixed seed).

  bench_inputs.py tree  DIR   a Pascal source tree of about 2,000,000 lines: MAIN.PAS and
                              the include files it names
  bench_inputs.py names DIR   1,000,000 distinct names, once first met in sorted order
                              (SORTED.PAS) and once shuffled (SHUFFLED.PAS)
  bench_inputs.py many  OUT   10,000,000 distinct names of 7 characters, ten a line, in a
                              shuffled order: the symbol table's memory at full size
  bench_inputs.py concat OUT ROOT
                              every .pas, .pp and .inc file under ROOT, in sorted path
                              order, joined into one file
"""

import itertools
import os
import random
import sys

TREE_LINES = 2_000_000
INCLUDE_FILES = 40
VOCABULARY = 200_000
NAMES = 1_000_000
MANY_NAMES = 10_000_000
SEED = 19900102

KEYWORDS = [
    "begin", "end", "if", "then", "else", "while", "do", "for", "to", "downto", "repeat",
    "until", "case", "of", "var", "const", "type", "procedure", "function", "record",
    "array", "with", "not", "and", "or", "div", "mod", "nil", "in", "set", "packed",
]
WORDS = [
    "the", "value", "count", "is", "kept", "here", "for", "later", "use", "when", "list",
    "grows", "beyond", "its", "limit", "we", "copy", "it", "into", "a", "larger", "buffer",
]
SYLLABLES = [
    "ka", "lo", "mi", "ne", "ru", "sa", "ti", "vo", "zu", "pe", "da", "gi", "ho", "ju",
    "bel", "cor", "dan", "fen", "gar", "hol", "ist", "jan", "kel", "lun", "mar", "nor",
]


def make_vocabulary(rng):
    """VOCABULARY distinct identifiers in mixed case, 2 to 24 characters long."""
    names = []
    seen = set()
    prefixes = ["", "", "", "Get", "Set", "Is", "Max", "Min", "Num", "Old", "New", "p", "T"]
    while len(names) < VOCABULARY:
        parts = [rng.choice(SYLLABLES) for _ in range(rng.randint(1, 5))]
        name = rng.choice(prefixes) + "".join(p.capitalize() for p in parts)
        if rng.random() < 0.3:
            name += str(rng.randint(0, 99))
        if rng.random() < 0.1:
            name = name.replace("a", "_a", 1)
        if name.upper() in seen:
            continue
        seen.add(name.upper())
        names.append(name[:24])
    return names


class TreeWriter:
    """Produces lines of plausible Pascal, drawing identifiers with a skewed frequency."""

    def __init__(self, rng, vocabulary):
        self.rng = rng
        self.vocabulary = vocabulary
        # Zipf-like weights: the k-th name is met about 1/k as often as the first.
        weights = [1.0 / (k + 1) for k in range(len(vocabulary))]
        self.cumulative = list(itertools.accumulate(weights))
        self.pool = []

    def ident(self):
        if not self.pool:
            self.pool = self.rng.choices(self.vocabulary, cum_weights=self.cumulative, k=65536)
        return self.pool.pop()

    def expression(self):
        rng = self.rng
        parts = [self.ident()]
        for _ in range(rng.randint(0, 3)):
            parts.append(rng.choice(["+", "-", "*", "div", "mod", "and", "or"]))
            roll = rng.random()
            if roll < 0.6:
                parts.append(self.ident())
            elif roll < 0.8:
                parts.append(str(rng.randint(0, 65535)))
            elif roll < 0.9:
                parts.append("$%X" % rng.randint(0, 0xFFFF))
            else:
                parts.append("%s[%s]" % (self.ident(), self.ident()))
        return " ".join(parts)

    def comment_words(self, count):
        return " ".join(self.rng.choice(WORDS + [self.ident()]) for _ in range(count))

    def line(self):
        rng = self.rng
        indent = "\t" * rng.randint(0, 2) if rng.random() < 0.3 else "  " * rng.randint(0, 4)
        roll = rng.random()
        if roll < 0.30:
            text = "%s := %s;" % (self.ident(), self.expression())
        elif roll < 0.40:
            text = "if %s > %s then" % (self.expression(), self.ident())
        elif roll < 0.46:
            text = "while %s <> nil do" % self.ident()
        elif roll < 0.52:
            text = "for %s := 1 to %s do" % (self.ident(), self.ident())
        elif roll < 0.58:
            text = "begin" if rng.random() < 0.5 else "end;"
        elif roll < 0.64:
            text = "%s(%s, %s);" % (self.ident(), self.expression(), self.ident())
        elif roll < 0.70:
            text = "{ %s }" % self.comment_words(rng.randint(2, 10))
        elif roll < 0.74:
            text = "(* %s *)" % self.comment_words(rng.randint(2, 10))
        elif roll < 0.80:
            text = "WriteLn('%s', %s);" % (self.comment_words(rng.randint(1, 6)).replace(
                "it", "it''s"), self.ident())
        elif roll < 0.84:
            text = "%s: %s;" % (", ".join(self.ident() for _ in range(rng.randint(1, 4))),
                                rng.choice(["Integer", "Boolean", "Char", self.ident()]))
        elif roll < 0.88:
            text = "%s %s%s;" % (rng.choice(KEYWORDS[16:18]), self.ident(),
                                 "(%s: Integer)" % self.ident() if rng.random() < 0.6 else "")
        elif roll < 0.90:
            text = "%s := %s { %s };" % (self.ident(), self.expression(), self.comment_words(3))
        elif roll < 0.91:
            # A long line, wrapped by the listing.
            text = "%s := %s;" % (self.ident(),
                                  " + ".join(self.expression() for _ in range(rng.randint(8, 14))))
        elif roll < 0.95:
            text = ""
        else:
            text = "%s := '%s';" % (self.ident(), self.comment_words(rng.randint(1, 5)))
        if not text:
            return ""
        return indent + text


def write_tree(directory):
    rng = random.Random(SEED)
    writer = TreeWriter(rng, make_vocabulary(rng))
    os.makedirs(directory, exist_ok=True)
    main_lines = TREE_LINES // (INCLUDE_FILES + 1)
    include_lines = (TREE_LINES - main_lines) // INCLUDE_FILES
    includes = ["part%02d.inc" % n for n in range(INCLUDE_FILES)]
    for name in includes:
        with open(os.path.join(directory, name), "w", newline="\n") as out:
            out.write("\n".join(writer.line() for _ in range(include_lines)))
            out.write("\n")
    with open(os.path.join(directory, "main.pas"), "w", newline="\n") as out:
        out.write("program BenchTree;\n")
        step = main_lines // (INCLUDE_FILES + 1)
        pending = list(includes)
        for n in range(1, main_lines):
            if n % step == 0 and pending:
                out.write("{$I %s}\n" % pending.pop(0))
            else:
                out.write(writer.line() + "\n")
        out.write("end.\n")


def distinct_names():
    """NAMES names in byte order of their upper-case form, of 7 to 11 characters."""
    letters = "ABCDEFGHIJKLMNOPQRSTUVWXYZ"
    names = []
    for i in range(NAMES):
        digits = []
        value = i
        for _ in range(5):
            value, digit = divmod(value, 26)
            digits.append(letters[digit])
        stem = "N" + "".join(reversed(digits))
        # A suffix that keeps the order: longer names share the stem's prefix.
        names.append(stem + "x" * (i % 5) + "_")
    return names


def write_names(directory):
    os.makedirs(directory, exist_ok=True)
    names = distinct_names()
    shuffled = list(names)
    random.Random(SEED).shuffle(shuffled)
    for file_name, order in (("sorted.pas", names), ("shuffled.pas", shuffled)):
        with open(os.path.join(directory, file_name), "w", newline="\n") as out:
            for start in range(0, len(order), 8):
                out.write("  " + ", ".join(order[start:start + 8]) + ";\n")


def write_many_names(out_path):
    letters = "ABCDEFGHIJKLMNOPQRSTUVWXYZ"
    # Seven characters: M, five letters counted up in a shuffled order, and Z.
    order = list(range(MANY_NAMES))
    random.Random(SEED).shuffle(order)
    with open(out_path, "w", newline="\n") as out:
        out.write("program Many;\n")
        line = []
        for value in order:
            digits = []
            for _ in range(5):
                value, digit = divmod(value, 26)
                digits.append(letters[digit])
            line.append("M" + "".join(digits) + "Z")
            if len(line) == 10:
                out.write(" ".join(line) + "\n")
                line = []
        if line:
            out.write(" ".join(line) + "\n")
        out.write("end.\n")


def write_concatenation(out_path, root):
    paths = []
    for folder, _, files in os.walk(root):
        for name in files:
            if name.lower().endswith((".pas", ".pp", ".inc")):
                path = os.path.join(folder, name)
                if os.path.isfile(path):
                    paths.append(path)
    paths.sort()
    with open(out_path, "wb") as out:
        for path in paths:
            with open(path, "rb") as source:
                data = source.read()
            out.write(data)
            if data and not data.endswith(b"\n"):
                out.write(b"\n")


def main():
    if len(sys.argv) >= 3 and sys.argv[1] == "tree":
        write_tree(sys.argv[2])
    elif len(sys.argv) >= 3 and sys.argv[1] == "names":
        write_names(sys.argv[2])
    elif len(sys.argv) >= 3 and sys.argv[1] == "many":
        write_many_names(sys.argv[2])
    elif len(sys.argv) >= 4 and sys.argv[1] == "concat":
        write_concatenation(sys.argv[2], sys.argv[3])
    else:
        sys.exit(__doc__)


if __name__ == "__main__":
    main()
