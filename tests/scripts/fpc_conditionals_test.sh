#!/usr/bin/env bash
# The compiler is the judge of conditional code: Free Pascal builds its own compiler for
# x86_64-linux (compiler/pp.pas with -dx86_64 and its unit and include folders) with -vc -vb,
# which says where each conditional directive is accepted or rejected and where skipping
# begins and ends. Quillmark lists each unit the compiler compiled, with its include files
# and the same defines, and its line-by-line verdicts (a line skipped, "-", or read) must agree
# with the compiler's on every line of every file both read, except the lines whose condition
# Quillmark reports as not evaluated ("?"), which are counted. Runs when fpc, the Free Pascal
# sources (Debian package fpc-source-3.2.2) and the compiler's messages are installed.
# Usage: fpc_conditionals_test.sh <quillmark binary>
set -uo pipefail

binary=$(realpath "$1")
root=/usr/share/fpcsrc/3.2.2/compiler
command -v fpc >/dev/null || { echo "skipped: fpc is missing"; exit 0; }
command -v python3 >/dev/null || { echo "skipped: python3 is missing"; exit 0; }
[ -f "$root/pp.pas" ] || { echo "skipped: no Free Pascal sources at $root"; exit 0; }
messages=$(ls /usr/lib/*/fpc/3.2.2/msg/errore.msg /usr/lib/fpc/3.2.2/msg/errore.msg 2>/dev/null | head -1)
[ -n "$messages" ] || { echo "skipped: the compiler's messages (errore.msg) are missing"; exit 0; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The compiler's message include files, made from its messages as its own build makes them.
mkdir -p "$work/msg" "$work/units" "$work/out"
(cd "$root" && fpc -FE"$work/msg" -FU"$work/units" utils/msg2inc.pp >"$work/msg2inc.log" 2>&1) ||
  { echo "FAIL: msg2inc does not build"; tail -5 "$work/msg2inc.log"; exit 1; }
(cd "$work/msg" && ./msg2inc "$messages" msg msg >/dev/null) ||
  { echo "FAIL: msg2inc gives no message files"; exit 1; }
folders=(x86_64 x86 systems)
fpc_arguments=(-dx86_64 -Fu. -Fi"$work/msg" -FU"$work/out" -FE"$work/out" -vc -vb -s)
for folder in "${folders[@]}"; do fpc_arguments+=(-Fu"$folder" -Fi"$folder"); done
(cd "$root" && fpc "${fpc_arguments[@]}" pp.pas >"$work/fpc.log" 2>&1) ||
  { echo "FAIL: the compiler does not build"; tail -5 "$work/fpc.log"; exit 1; }

# Read as Free Pascal reads, conditional code evaluated.
quillmark_arguments=(/V:5 /A:ON /I /F /X:OFF /D:NUL /W:2000 /P:30000 -d x86_64 -I "$work/msg")
for folder in "${folders[@]}"; do quillmark_arguments+=(-I "$folder"); done

cat >"$work/compare.py" <<'PYTHON'
import os, re, subprocess, sys

root, log, binary = sys.argv[1], sys.argv[2], sys.argv[3]
arguments = sys.argv[4:]
folders = ['.', 'x86_64', 'x86', 'systems']
directive = re.compile(r'^(/[^(]+)\((\d+),(\d+)\)\s+(.*)$')

# The compiler's skipped stretches, one reading of a file after another: a reading of a file
# ends where its messages go back to an earlier line.
readings = {}  # path -> list of sets of skipped lines
units = []
open_skip = {}
last_line = {}
current = {}  # path -> the skipped stretches of its reading now: [(start, end)]

def finish(path):
    stretches = current.pop(path, [])
    # Stretches that meet make one; the lines strictly inside one are skipped whole.
    merged = []
    for start, end in sorted(stretches):
        if merged and merged[-1][1] >= start:
            merged[-1] = (merged[-1][0], max(merged[-1][1], end))
        else:
            merged.append((start, end))
    skipped = set()
    for (l1, _), (l2, _) in merged:
        skipped.update(range(l1 + 1, l2))
    readings.setdefault(path, []).append(skipped)

for text in open(log, encoding='latin-1'):
    text = text.rstrip('\n')
    if text.startswith('Compiling '):
        units.append(text.split(' ', 1)[1])
        continue
    match = directive.match(text)
    if not match:
        continue
    path, line, column, what = (os.path.normpath(match.group(1)), int(match.group(2)),
                                int(match.group(3)), match.group(4))
    is_skip = what.startswith('Skipping until')
    is_found = re.match(r'^(IFDEF|IFNDEF|IFOPT|IF|ELSEIF|ELSE|ENDIF|IFEND|IFC|ELSEC|ELIFC|ENDC)\b.* found', what)
    if not (is_skip or is_found):
        continue
    if path in last_line and line < last_line[path]:
        finish(path)
        open_skip.pop(path, None)
    last_line[path] = line
    current.setdefault(path, [])
    if is_skip:
        open_skip[path] = (line, column)
    elif path in open_skip:
        current[path].append((open_skip.pop(path), (line, column)))
for path in list(current):
    finish(path)

# The units compiled: their sources, found as the compiler finds them.
unit_paths = []
for name in dict.fromkeys(units):
    for folder in folders:
        path = os.path.join(root, folder, name)
        if os.path.isfile(path):
            unit_paths.append(os.path.normpath(path))
            break

compared = agreed_skipped = unsure = 0
mismatches = []
missing_includes = []
read_by_quillmark = set()
distinct_skipped, distinct_unsure = set(), set()
for unit in unit_paths:
    listing = subprocess.run([binary, unit, '-'] + arguments, cwd=root, capture_output=True)
    text = listing.stdout.decode('latin-1').replace('\r', '').replace('\f', '')
    lines = text.split('\n')
    # The map of files: first line, last line, line count, date, time, name, folder.
    files = []
    in_map = False
    for row in lines:
        if row.strip().startswith('First    Last   Lines'):
            in_map = True
            continue
        fields = row.split()
        if in_map and len(fields) == 7 and fields[0].isdigit():
            files.append(os.path.normpath(os.path.join(root, fields[6], fields[5])))
    # The listing: each file's lines counted apart, through the start and end of each include.
    stack, opened, expected = [[0, 0]], 0, 1
    marks = {}
    for row in lines:
        if row.startswith('---- Start of include file: '):
            opened += 1
            stack.append([opened, 0])
            continue
        if row.startswith('---- End of include file: '):
            stack.pop()
            continue
        if row.startswith('---- ERROR -- Include file not found'):
            missing_includes.append((unit, row[5:]))
            continue
        match = re.match(r'^ *(\d+)([ ?-])', row)
        if not match or int(match.group(1)) != expected:
            continue
        expected += 1
        stack[-1][1] += 1
        marks.setdefault(stack[-1][0], []).append(match.group(2))
    for index, file_marks in marks.items():
        path = files[index]
        read_by_quillmark.add(path)
        choices = readings.get(path, [set()])
        verdicts = [set(k + 1 for k, m in enumerate(file_marks) if m == '-'),
                    set(k + 1 for k, m in enumerate(file_marks) if m == '?')]
        # The compiler's reading of the file that this one is: the first that agrees.
        best = None
        for skipped in choices:
            wrong = [k for k in range(1, len(file_marks) + 1)
                     if k not in verdicts[1] and ((k in skipped) != (k in verdicts[0]))]
            if best is None or len(wrong) < len(best[1]):
                best = (skipped, wrong)
            if not wrong:
                break
        skipped, wrong = best
        distinct_skipped.update((path, k) for k in skipped)
        distinct_unsure.update((path, k) for k in verdicts[1])
        compared += len(file_marks) - len(verdicts[1])
        unsure += len(verdicts[1])
        agreed_skipped += len(skipped - verdicts[1]) - len([k for k in wrong if k in skipped])
        for k in wrong:
            mismatches.append('%s:%d: compiler %s, quillmark %s' % (
                os.path.relpath(path, root), k, 'skips' if k in skipped else 'reads',
                'skips' if file_marks[k - 1] == '-' else 'reads'))

unread = [p for p, r in readings.items() if any(r) and p not in read_by_quillmark]
skipped_total = sum(len(r[0]) for r in readings.values())
print('units compiled: %d; files with conditional code the compiler read: %d; '
      'files Quillmark read: %d' % (len(unit_paths), len(readings), len(read_by_quillmark)))
print('lines compared: %d; skipped by both: %d; disagreeing: %d; not evaluated (left out): %d'
      % (compared, agreed_skipped, len(mismatches), unsure))
print('each file once: %d files, %d lines skipped, %d lines not evaluated' % (
    len(read_by_quillmark), len(distinct_skipped), len(distinct_unsure)))
for row in mismatches[:40]:
    print('  ' + row)
for path in unread[:20]:
    print('  not read by Quillmark: ' + os.path.relpath(path, root))
for unit, row in missing_includes[:20]:
    print('  %s: %s' % (os.path.relpath(unit, root), row))
sys.exit(1 if mismatches or unread or missing_includes else 0)
PYTHON

if python3 "$work/compare.py" "$root" "$work/fpc.log" "$binary" "${quillmark_arguments[@]}"; then
  echo "fpc conditionals: every line agrees with the compiler"
  exit 0
fi
echo "FAIL: the verdicts differ from the compiler's"
exit 1
