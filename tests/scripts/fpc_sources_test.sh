#!/usr/bin/env bash
# Two units of the Free Pascal sources (Debian package fpc-source-3.2.2), read with their
# include files: the lines of a dozen identifiers each in the cross-reference agree with an
# independent search of the same files that skips comments and strings, and words of comments
# and reserved words of today's Pascal are not listed. Skipped when the sources are absent.
# Usage: fpc_sources_test.sh <quillmark binary>
set -uo pipefail

binary=$(realpath "$1")
root=/usr/share/fpcsrc/3.2.2
if [ ! -d "$root/rtl/unix" ] || [ ! -f "$root/packages/odata/src/sharepoint.pp" ]; then
  echo "skipped: no Free Pascal sources at $root (Debian package fpc-source-3.2.2)"
  exit 0
fi
command -v python3 >/dev/null || { echo "skipped: python3 is missing"; exit 0; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The independent search: follows {$I name} and {$INCLUDE name} (beside the file, here, then
# in the -I folders; a name without extension as written, then .inc, .pp, .pas; a file open
# already is not read again), numbers the lines of all files in the order read, and finds the
# names outside comments and strings. Prints "NAME line line ..." for each name asked for.
cat >"$work/search.py" <<'PYTHON'
import os, re, sys

def find_file(name, holder, folders):
    name = name.replace('\\', '/')
    tries = [name]
    if not os.path.splitext(os.path.basename(name))[1]:
        tries += [name + ext for ext in ('.inc', '.pp', '.pas')]
    for attempt in tries:
        for folder in [os.path.dirname(holder), '.'] + folders:
            path = os.path.join(folder, attempt)
            directory, base = os.path.split(path)
            try:
                for entry in sorted(os.listdir(directory or '.')):
                    if entry.upper() == base.upper() and os.path.isfile(os.path.join(directory, entry)):
                        return os.path.join(directory, entry)
            except OSError:
                pass
    return None

include = re.compile(r"[{(]\*?\$(?:i|include)\s+(?:'([^']*)'|([^\s}*']+))", re.I)

def read_lines(path, folders, open_files, out):
    data = open(path, 'rb').read().split(b'\x1a')[0].decode('latin-1')
    lines = re.split(r'\r\n|\r|\n', data)
    if lines and lines[-1] == '':
        lines.pop()
    for line in lines:
        out.append(line)
        for match in include.finditer(line):
            name = match.group(1) or match.group(2)
            if name.startswith('%'):
                continue
            found = find_file(name, path, folders)
            if found and os.path.realpath(found) not in open_files:
                read_lines(found, folders, open_files | {os.path.realpath(found)}, out)
            break

main, folders, wanted = sys.argv[1], sys.argv[2].split(':') if sys.argv[2] else [], sys.argv[3:]
lines = []
read_lines(main, folders, {os.path.realpath(main)}, lines)
found = {name: [] for name in wanted}
state = None  # None, '}', '*)', "'"
for number, line in enumerate(lines, 1):
    i = 0
    while i < len(line):
        if state == '}' or state == '*)':
            end = line.find(state, i)
            if end < 0:
                break
            i, state = end + len(state), None
        elif state == "'":
            end = line.find("'", i)
            if end < 0:
                break
            i, state = end + 1, None
            if line.startswith("'", i):  # a doubled quote
                i, state = i + 1, "'"
        elif line.startswith('//', i):
            break
        elif line[i] == '{':
            i, state = i + 1, '}'
        elif line.startswith('(*', i):
            i, state = i + 2, '*)'
        elif line[i] == "'":
            i, state = i + 1, "'"
        elif line[i] == '$':
            match = re.match(r'\$[0-9A-Fa-f]*', line[i:])
            i += len(match.group(0))
        elif re.match(r'[A-Za-z_&]', line[i]):
            match = re.match(r'&?[A-Za-z_][A-Za-z0-9_]*', line[i:])
            if not match:
                i += 1
                continue
            name = match.group(0).lstrip('&').upper()
            if name in found and (not found[name] or found[name][-1] != number):
                found[name].append(number)
            i += len(match.group(0))
        else:
            i += 1
for name in wanted:
    print(' '.join([name] + [str(n) for n in found[name]]))
PYTHON

failed=0
fail() {
  echo "FAIL: $*"
  failed=1
}

# check <folder> <file> <include folders, ":" between> <names...> [-- <reserved words...>]: the
# cross-reference's lines of each name against the search's (a name that the search does not
# find must be absent), and the reserved words absent.
check() {
  local folder=$1 file=$2 folders=$3
  shift 3
  local names=() reserved=()
  while [ $# -gt 0 ] && [ "$1" != -- ]; do names+=("$1"); shift; done
  [ $# -gt 0 ] && shift
  reserved=("$@")
  # Every branch of conditional code is listed, as the search reads it.
  local arguments=("$file" - /I /L:OFF /D:NUL /A:OFF)
  local dir
  IFS=: read -r -a dirs <<<"$folders"
  for dir in "${dirs[@]}"; do arguments+=(-I "$dir"); done
  (cd "$folder" && env -i LC_ALL=C TZ=UTC PATH="$PATH" "$binary" "${arguments[@]}" 2>/dev/null) |
    tr -d '\r\f' | awk '
      /Printed: |PAGE [0-9]/ || /^$/ { next }
      /^[^ ]/ { name = $1; line[name] = name; next }
      { for (i = 1; i <= NF; i++) line[name] = line[name] " " $i }
      END { for (n in line) print line[n] }' >"$work/xref.txt"
  (cd "$folder" && python3 "$work/search.py" "$file" "$folders" "${names[@]}") >"$work/search.txt"
  local expected got word
  while IFS= read -r expected; do
    local name=${expected%% *}
    got=$(grep -m1 "^$name\( \|$\)" "$work/xref.txt" || echo "$name")
    [ "$got" = "$expected" ] ||
      fail "$file: $name: cross-reference has '$(cut -c1-120 <<<"${got#"$name"}")', search has '$(cut -c1-120 <<<"${expected#"$name"}")'"
  done <"$work/search.txt"
  [ "$(wc -l <"$work/search.txt")" = "${#names[@]}" ] || fail "$file: the search gave no answer"
  for word in "${reserved[@]}"; do
    ! grep -q "^$word\( \|$\)" "$work/xref.txt" || fail "$file: the reserved word $word is listed"
  done
}

# A unit of the run-time library with its include files from three folders; words of
# comments (ADDED, ALLOW) are no names.
check "$root/rtl/unix" baseunix.pp ../linux:../inc \
  FPKILL FILEPOS UTIMBUF KERNEL_OFF_T TDIR FPOPEN FPREAD FPWRITE CINT PCHAR FPGETERRNO FPSIGACTION \
  ADDED ALLOW
# A unit with {$MODE objfpc}: today's reserved words are not listed.
check "$root/packages/odata/src" sharepoint.pp "" \
  TSPLIST SETTITLE FID FTITLE TODATAENTITY INTEGER BOOLEAN TSPUSER SETNAME FCREATED NAME \
  EXPORTPROPERTYNAME READ -- CLASS PROPERTY STRING TRY FINALLY INHERITED

[ "$failed" = 0 ] && echo "fpc sources: the cross-reference agrees with the search"
exit $failed
