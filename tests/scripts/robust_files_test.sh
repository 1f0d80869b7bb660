#!/usr/bin/env bash
# Listings and console output that cannot be written: a full disk, a folder without write
# permission or that does not exist, a closed standard output, a pipe whose reader leaves.
# Each ends with a message and a non-zero exit code, never with a false success. Also:
# the memory of a long run follows the distinct names, not the size of the input.
set -uo pipefail

binary=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
work=$(mktemp -d)
trap 'chmod -R u+rwx "$work" 2>/dev/null; rm -rf "$work"' EXIT
cd "$work"
export LC_ALL=C TZ=UTC SOURCE_DATE_EPOCH=946782245
failures=0

fail() {
  echo "FAIL [$row]: $*"
  failures=$((failures + 1))
}

printf 'program small;\nvar x: integer;\nbegin x := 1 end.\n' >small.pas
python3 -c '
for n in range(20000):
    print("  total := total + count%d; { line %d }" % (n % 7, n))' >big.pas

# row | arguments | expected exit code | expected standard error
while IFS='|' read -r row arguments expected_rc expected_err; do
  [ -n "$row" ] || continue
  read -ra args <<<"$arguments"
  timeout 60 "$binary" "${args[@]}" >out.txt 2>err.txt </dev/null
  rc=$?
  [ "$rc" = "$expected_rc" ] || fail "exit code: expected $expected_rc, got $rc"
  expected_err=$(printf '%b' "$expected_err")
  [ "$(cat err.txt)" = "$expected_err" ] || fail "stderr: expected '$expected_err', got '$(cat err.txt)'"
done <<'EOF'
full disk, small listing|small.pas /dev/full|2|Cannot write /dev/full: No space left on device
full disk, large listing|big.pas /dev/full|2|Cannot write /dev/full: No space left on device
full disk, progress dots only|big.pas /dev/full /L:OFF /X:OFF|0|
missing folder|-- small.pas missing/small.lst|1|Output File Error\nCannot create missing/small.lst: the folder missing does not exist
missing folder, backslash|small.pas missing\small.lst|1|Output File Error\nCannot create missing\\small.lst: the folder missing does not exist
listing is a folder|small.pas .|1|Output File Error\nCannot write the listing to .: it is a folder
EOF
# With LIST and XREF off the listing stays empty, so a full disk loses nothing: exit 0.

row="folder without write permission"
mkdir locked
chmod 555 locked
# Permissions bind only a user other than root: root runs this as nobody.
as_user=(env)
if [ "$(id -u)" = 0 ]; then
  as_user=(setpriv --reuid=65534 --regid=65534 --clear-groups)
  chmod 755 "$work"
  "${as_user[@]}" test -x "$binary" 2>/dev/null || as_user=()
fi
if [ ${#as_user[@]} = 0 ]; then
  echo "skip [$row]: running as root, and cannot run as nobody"
else
  "${as_user[@]}" "$binary" small.pas locked/small.lst >out.txt 2>err.txt
  rc=$?
  [ "$rc" = 1 ] || fail "exit code: expected 1, got $rc"
  [ "$(cat err.txt)" = "Output File Error
Cannot create locked/small.lst: Permission denied" ] || fail "stderr: $(cat err.txt)"
  [ ! -e locked/small.lst ] || fail "a listing was created"
fi

row="standard output closed"
"$binary" small.pas small.lst >&- 2>err.txt
rc=$?
[ "$rc" != 0 ] && [ "$rc" -lt 128 ] || fail "exit code: expected a failure without a signal, got $rc"
grep -qx "Cannot write standard output: Bad file descriptor" err.txt || fail "stderr: $(cat err.txt)"
grep -q '^   3 begin x := 1 end\.' small.lst || fail "the listing was not written"

row="standard output closed, listing to standard output"
"$binary" small.pas - >&- 2>err.txt
rc=$?
[ "$rc" != 0 ] && [ "$rc" -lt 128 ] || fail "exit code: expected a failure without a signal, got $rc"
grep -q "Cannot write standard output" err.txt || fail "stderr: $(cat err.txt)"

row="listing piped into head -1"
"$binary" big.pas - 2>err.txt | head -1 >first.txt
statuses=("${PIPESTATUS[@]}")
[ "${statuses[0]}" = 141 ] || fail "exit code: expected 141, got ${statuses[0]}"
grep -q 'Main file: big.pas' first.txt || fail "the first line: $(cat -A first.txt)"
grep -q "Cannot write" err.txt && fail "a closed pipe is not an error to report: $(cat err.txt)"

row="console piped into head -1"
"$binary" big.pas big.lst /L:OFF 2>err.txt | head -1 >first.txt
statuses=("${PIPESTATUS[@]}")
[ "${statuses[0]}" = 141 ] || [ "${statuses[0]}" = 0 ] ||
  fail "exit code: expected 141 (or 0 when every dot reached the pipe), got ${statuses[0]}"
[ "$(cat first.txt)" = "Quillmark, Version 1.1" ] || fail "the first line: $(cat first.txt)"

# Memory: 2,000,000 lines over a handful of names. Reported, and bounded generously; a
# sanitizer build keeps shadow memory, so the bound applies to plain builds only.
row="memory of a long run"
python3 -c '
import sys
line = "  total := total + count%d; { note }\n"
sys.stdout.write("".join(line % (n % 7) for n in range(2000000)))' >huge.pas
if /usr/bin/time -f '%M' -o rss.txt "$binary" huge.pas /dev/null /X:OFF >out.txt 2>err.txt; then
  rss_kb=$(tail -1 rss.txt)
  echo "memory: 2,000,000 lines of 8 names: max RSS ${rss_kb} KB"
  grep -qx "2000000 lines read from input file." out.txt || fail "lines read: $(cat out.txt)"
  if ! ldd "$binary" 2>/dev/null | grep -q asan && [ "$rss_kb" -gt 65536 ]; then
    fail "max RSS ${rss_kb} KB for 8 distinct names"
  fi
else
  fail "the run failed: $(cat err.txt)"
fi

if [ "$failures" != 0 ]; then
  echo "robust files: $failures failed"
  exit 1
fi
echo "robust files: ok"
