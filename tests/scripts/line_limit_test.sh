#!/usr/bin/env bash
# A run past 4294967295 lines stops with Line Number Overflow before the cross-reference's
# 32-bit line numbers wrap round, and leaves the old listing as it was. Reading 2^32 lines
# takes minutes, so the real case runs only with QUILLMARK_LONG_TESTS=1; the stop itself is
# tested on a small limit in the unit tests.
# Usage: line_limit_test.sh <quillmark binary>
set -uo pipefail

if [ "${QUILLMARK_LONG_TESTS:-}" != 1 ]; then
  echo "line limit: skipped (reading 2^32 lines takes minutes; set QUILLMARK_LONG_TESTS=1)"
  exit 0
fi
binary=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1
export LC_ALL=C TZ=UTC SOURCE_DATE_EPOCH=946782245
unset QUILLMARK QUILLMARK_MEMORY
failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

# 4,097 includes of 2^20 empty lines each, and one identifier beyond 2^32 lines: a megabyte
# of files makes the lines.
python3 -c '
open("empty.inc", "w").write("\n" * (1 << 20))
open("many.pas", "w").write("{$I empty.inc}\n" * 4097 + "beyond\n")'
printf 'an old listing\r\n\f' >old.lst
cp old.lst out.lst
"$binary" many.pas out.lst /I /L:OFF >/dev/null 2>.err </dev/null
rc=$?
[ "$rc" = 1 ] || fail "exit code $rc, expected 1"
[ "$(tail -2 .err)" = "$(printf 'Line Number Overflow\nThe cross-reference numbers at most 4294967295 lines')" ] ||
  fail "stderr: $(tail -3 .err)"
cmp -s old.lst out.lst || fail "the old listing changed"

if [ "$failures" != 0 ]; then
  echo "line limit: $failures failed"
  exit 1
fi
echo "line limit: ok"
