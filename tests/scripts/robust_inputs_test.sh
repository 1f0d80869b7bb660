#!/usr/bin/env bash
# Bad and extreme inputs, each with its exit code, message and listing: a binary file, a
# line of 50 MB, 10,000 include directives, a directory as the main file, 300-character
# option values and 10,000-character environment variables. No row may crash, hang, or
# end with a false success. (Small bad sources are end-to-end cases: robust_*.)
set -euo pipefail

binary=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

fail() {
  echo "FAIL [$row]: $*"
  failures=$((failures + 1))
}

# Starts a row in a fresh folder: run <row> [NAME=value...] -- <arguments...>
run() {
  row=$1
  shift
  local env_vars=(LC_ALL=C TZ=UTC SOURCE_DATE_EPOCH=946782245 PATH="$PATH")
  while [ "$1" != -- ]; do
    env_vars+=("$1")
    shift
  done
  shift
  set +e
  (cd "$work/$row" && timeout 120 env -i "${env_vars[@]}" "$binary" "$@" >.out 2>.err </dev/null)
  rc=$?
  set -e
  [ "$rc" -lt 124 ] || [ "$rc" = 141 ] || fail "killed or timed out (exit code $rc)"
}

prepare() {
  mkdir -p "$work/$1"
  cd "$work/$1"
}

expect_rc() { [ "$rc" = "$1" ] || fail "exit code: expected $1, got $rc; stderr: $(head -c 300 .err)"; }
expect_stderr() {
  [ "$(cat .err)" = "$1" ] || fail "stderr: expected '$1', got '$(head -c 400 .err)'"
}
expect_stdout_line() { grep -qxF -- "$1" .out || fail "stdout lacks '$1': $(tail -3 .out)"; }
repeat() { printf "%${2}s" "" | tr ' ' "$1"; }

cd "$work"

# A binary file as source: every line is listed and counted, by the LF, CR LF, CR rules,
# up to the first code 26.
prepare binary
python3 - <<'PY'
import random, re
rng = random.Random(6)
data = bytes(rng.randrange(256) for _ in range(200000))
open("blob.pas", "wb").write(data)
text = data.split(b"\x1a", 1)[0]
lines = re.split(rb"\r\n|\r|\n", text)
if lines and lines[-1] == b"":
    lines.pop()
open("expected_lines", "w").write("%d lines read from input file.\n" % len(lines))
PY
run binary -- blob.pas blob.lst
expect_rc 0
expect_stderr ""
expect_stdout_line "$(cat expected_lines)"
[ "$(tail -c 3 blob.lst | od -An -tx1 | tr -d ' \n')" = 0c1b40 ] ||
  fail "the listing does not end with its last form feed and the printer reset"

# One line of 50 MB: kept whole in the listing (every letter of it) and in the report.
prepare long_line
python3 -c '
import sys
sys.stdout.write("program qq; " + "qq " * 16666666 + "qqend\n")' >line.pas
run long_line -- line.pas line.lst
expect_rc 0
expect_stderr ""
expect_stdout_line "1 lines read from input file."
expect_stdout_line "2 identifiers processed."
[ "$(tr -cd q <line.lst | wc -c)" = $((2 * 16666666 + 4)) ] || fail "letters of the line were lost"
python3 - <<'PY' || fail "report of the long line"
lines = open("line.lst", "rb").read().split(b"\r\n")
for name in (b"QQ", b"QQEND"):
    at = lines.index(name)
    assert lines[at + 1] == b"       1", (name, lines[at + 1])
PY

# 10,000 include directives: each include file is read, framed and closed in turn.
prepare many_includes
printf 'procedure part; begin end;\n' >part.pas
{
  echo 'program many;'
  for _ in $(seq 10000); do echo '{$I part}'; done
  echo 'begin end.'
} >many.pas
run many_includes -- many.pas many.lst /I:ON /X:OFF
expect_rc 0
expect_stderr ""
expect_stdout_line "20002 lines read from input file."
[ "$(grep -c 'Start of include file: PART.PAS' many.lst)" = 10000 ] || fail "include starts"
[ "$(grep -c 'End of include file: PART.PAS' many.lst)" = 10000 ] || fail "include ends"
[ "$(grep -c 'procedure part; begin end;' many.lst)" = 10000 ] || fail "included lines"

# A directory as the main file, named directly and after "--".
prepare directory
mkdir -p src.pas
run directory -- src.pas
expect_rc 1
expect_stderr "Parameters: File not known, parameter: src.pas"
run directory -- -- src.pas out.lst
expect_rc 1
expect_stderr "Parameters: File not known, parameter: src.pas"
[ ! -e out.lst ] || fail "a listing was created"

# Option values of 300 characters: the option text keeps its first 255 characters, and
# the message shows what was kept.
prepare long_options
printf 'program p; begin end.\n' >p.pas
run long_options -- p.pas p.lst "/DEVICE:$(repeat x 300)"
expect_rc 1
expect_stderr "Unknown device: $(repeat x 247)"
run long_options -- p.pas p.lst "/PAGE:$(repeat 9 300)"
expect_rc 1
expect_stderr "Parameters: Illegal numeric option: /PAGE:$(repeat 9 249)"
run long_options -- p.pas p.lst "/LIST:$(repeat x 300)"
expect_rc 1
expect_stderr "Parameters: Illegal ON/OFF option: /LIST:$(repeat x 249)"
run long_options -- p.pas p.lst "/$(repeat q 300):1"
expect_rc 1
expect_stderr "Parameters:  Option not found:  /$(repeat q 254)"
run long_options -- p.pas p.lst "/PAGE:$(repeat 0 240)66"
expect_rc 0
expect_stderr ""
run long_options -- p.pas p.lst "/PAGE:$(repeat 0 300)"
expect_rc 1
expect_stderr "Illegal numeric option: /PAGE:$(repeat 0 249) (1 to 32767 lines a page)"
# A file name longer than a setting holds is never cut down to some other file's name.
run long_options -- "$(repeat y 300).pas"
expect_rc 1
expect_stderr "Parameters: File not known, parameter: $(repeat y 300).pas"
run long_options -- p.pas "$(repeat z 300).lst"
expect_rc 1
expect_stderr "Output File Error
The listing's name is longer than 255 characters: $(repeat z 300).lst"
[ -z "$(find . -name 'zzz*')" ] || fail "a listing under a cut name was created"

# Environment variables of 10,000 characters: the first 255 characters of the settings
# variable's NAME=value string count; others change nothing.
prepare long_environment
printf 'program p; begin end.\n' >p.pas
run long_environment "QUILLMARK=$(repeat ' ' 9000)/L:OFF$(repeat ' ' 995)" -- p.pas p.lst
expect_rc 0
grep -q '^   1 program p;' p.lst || fail "the blanks past 255 characters switched the listing off"
run long_environment "QUILLMARK=/D:$(repeat y 9997)" -- p.pas p.lst
expect_rc 1
expect_stderr "Unknown device: $(repeat y 242)"
run long_environment "QUILLMARK=$(repeat x 2000 | sed 's|x|/L:ON|g')" -- p.pas p.lst
expect_rc 0
expect_stdout_line "1 lines read from input file."
run long_environment "HELPDIR=$(repeat h 10000)" "QUILLMARKX=$(repeat v 10000)" -- '?'
expect_rc 0
expect_stdout_line "No help available for command quillmark."

if [ "$failures" != 0 ]; then
  echo "robust inputs: $failures failed"
  exit 1
fi
echo "robust inputs: ok"
