#!/usr/bin/env bash
# Checks the declaration marks against the compiler: a handful of units are compiled with
# Free Pascal (fpc -Mobjfpc) into a temporary folder, ppudump prints every symbol of each
# unit's interface with the line it is declared on, and /MARKS:ON must mark each of those
# lines in that name's entry of the cross-reference. Skips with a message where fpc or
# ppudump is missing (scripts/ensure-deps.sh installs fp-compiler and fp-utils).
set -euo pipefail

binary=$(readlink -f "$1")
root=$(cd "$(dirname "$0")/../.." && pwd)
if ! command -v fpc >/dev/null || ! command -v ppudump >/dev/null; then
  echo "skip: fpc or ppudump is missing (Debian packages fp-compiler, fp-utils)"
  exit 0
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export LC_ALL=C TZ=UTC SOURCE_DATE_EPOCH=946782245
failed=0

# check <unit source> <dialect>: compiles a copy in the work folder and compares.
check() {
  local source=$1 dialect=$2 name
  name=$(basename "$source")
  local unit_dir="$work/${name%.*}"
  mkdir -p "$unit_dir/out"
  cp "$source" "$unit_dir/"
  if ! (cd "$unit_dir" && fpc -Mobjfpc -FUout -o"out/${name%.*}" "$name" >fpc.log 2>&1); then
    echo "FAIL: fpc does not compile $name:"
    tail -5 "$unit_dir/fpc.log"
    failed=1
    return
  fi
  ppudump "$unit_dir/out/${name%.*}.ppu" >"$unit_dir/ppu.txt"
  (cd "$unit_dir" && "$binary" "$name" xref.lst /L:OFF /M /D:NUL /V:"$dialect" /P:30000 \
    /W:32000 /S:0 >/dev/null)
  python3 - "$unit_dir/ppu.txt" "$unit_dir/xref.lst" "$name" <<'PY' || failed=1
import re, sys
ppu_path, xref_path, name = sys.argv[1:]
# The symbols of the interface part of the unit's own source file (file 1), each with the
# line it is declared on: top-level ones and those inside their definitions (fields,
# enumeration members, parameters, properties). Compiler-made names hold a "$".
declared = []
kind = None
with open(ppu_path, encoding="latin-1") as ppu:
    for line in ppu:
        if line.startswith("Implementation section"):
            break
        m = re.match(r"\s*(.*\S) symbol (\S+)\s*$", line)
        if m:
            kind, symbol = m.group(1), m.group(2)
            continue
        m = re.match(r"\s*File Pos : (\d+) \((\d+),(\d+)\)", line)
        if m and kind is not None:
            if m.group(1) == "1" and kind != "Unit" and "$" not in symbol:
                declared.append((kind, symbol.upper(), int(m.group(2))))
            kind = None
# The marked lines of every entry of the cross-reference.
marked = {}
entry = None
with open(xref_path, encoding="latin-1") as xref:
    for line in xref.read().replace("\r", "").replace("\f", "\n").split("\n"):
        if line and not line.startswith(" "):
            entry = line.split(" ")[0]
            marked.setdefault(entry, set())
        elif entry is not None:
            marked[entry].update(int(n[1:]) for n in line.split() if n.startswith("*"))
missing = [(k, s, l) for k, s, l in declared if l not in marked.get(s, set())]
for k, s, l in missing:
    print("FAIL: %s: %s symbol %s, declared on line %d, is not marked there" % (name, k, s, l))
print("%s: %d interface symbols, %d marked" % (name, len(declared), len(declared) - len(missing)))
sys.exit(1 if missing or not declared else 0)
PY
}

for unit in "$root"/tests/scripts/fpc_units/*.pas; do
  check "$unit" 4
done
exit $failed
