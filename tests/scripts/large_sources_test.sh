#!/usr/bin/env bash
# Runs two large generated sources to completion: 100,000 lines (numbers past the 4-wide
# field and past 32767), and 1,000,000 distinct names first met in sorted order.
# Checks results only; speed is measured by the benchmarks, not here.
set -euo pipefail

binary=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
export LC_ALL=C TZ=UTC SOURCE_DATE_EPOCH=946782245

fail() {
  echo "FAIL: $*"
  exit 1
}

python3 - <<'PY'
# 100,000 lines drawn from a fixed vocabulary; MARKER stands on a few chosen lines.
import random
rng = random.Random(1990)
words = ["Item%d" % i for i in range(500)]
marked = {1, 9999, 10000, 32767, 32768, 65536, 100000}
with open("long.pas", "w") as f:
    for n in range(1, 100001):
        if n in marked:
            f.write("Marker := %d;\n" % n)
        else:
            a, b = rng.choice(words), rng.choice(words)
            f.write("  %s := %s + %d; { note }\n" % (a, b, n))

# Names first met in byte order: the worst order for an unbalanced tree.
with open("sorted.pas", "w") as f:
    for n in range(0, 1000000, 10):
        f.write(" ".join("N%07d" % (n + k) for k in range(10)) + ";\n")
PY

"$binary" long.pas long.lst >long.out 2>long.err || fail "long.pas: exit code $?"
grep -qx "100000 lines read from input file." long.out || fail "long.pas: lines read: $(cat long.out)"
grep -qx "501 identifiers processed." long.out || fail "long.pas: identifiers: $(cat long.out)"
[ ! -s long.err ] || fail "long.pas: standard error: $(cat long.err)"

python3 - <<'PY' || fail "long.lst"
data = open("long.lst", "rb").read()
lines = data.split(b"\r\n")
def listed(number):
    # The number field is 4 wide; a longer number takes its full width, one blank follows.
    prefix = (b"%4d " % number)
    hits = [l for l in lines if l.startswith(prefix) or l.startswith(b"\x0c" + prefix)]
    assert len(hits) == 1, (number, hits[:3])
    return hits[0]
assert listed(9999) == b"9999 Marker := 9999;"
assert listed(10000) == b"10000 Marker := 10000;"
assert listed(32768) == b"32768 Marker := 32768;"
assert listed(100000) == b"100000 Marker := 100000;"
assert listed(99999).startswith(b"99999   Item")
at = lines.index(b"MARKER")
expected = b"".join(b"%8d" % n for n in (1, 9999, 10000, 32767, 32768, 65536, 100000))
assert lines[at + 1] == expected, lines[at + 1]
PY

"$binary" sorted.pas sorted.lst /L:OFF >sorted.out 2>sorted.err || fail "sorted.pas: exit code $?"
grep -qx "100000 lines read from input file." sorted.out || fail "sorted.pas: lines read"
grep -qx "1000000 identifiers processed." sorted.out || fail "sorted.pas: identifiers: $(tail -3 sorted.out)"

python3 - <<'PY' || fail "sorted.lst"
names = []
lines = open("sorted.lst", "rb").read().split(b"\r\n")
last = lines.index(b"N0999999")
assert lines[last + 1] == b"  100000", lines[last + 1]
for line in lines:
    if line.startswith(b"\x0c"):
        line = line[1:]
    if line.startswith(b"N") and line[1:].isdigit():
        names.append(line)
assert len(names) == 1000000, len(names)
assert names == sorted(names), "report out of order"
assert names[0] == b"N0000000" and names[-1] == b"N0999999"
PY
echo "large sources: ok"
