#!/usr/bin/env bash
# The help request with standard output not a terminal: the text once, plainly, exit 0;
# the 200-line limit; the missing file; where the file is looked for.
set -euo pipefail
binary=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0
fail() { echo "FAIL: $*"; failed=1; }
banner=$'Quillmark, Version 1.1\nSource listing and cross-reference for Pascal programs.\n'

mkdir -p "$work/help" "$work/full" "$work/over" "$work/empty"
printf '%s\r\n' $'\002Title\002 line' 'text' '.PA' '.PA' $'second \002page' '.PA' \
  >"$work/help/quillmark.hlp"
expected="$banner"$'\nTitle line\ntext\n\nsecond page\n'
for i in $(seq 1 200); do echo "line $i"; done >"$work/full/quillmark.hlp"
{ cat "$work/full/quillmark.hlp"; echo "line 201"; } >"$work/over/quillmark.hlp"

run() { # HELPDIR value ("-" for none), arguments...; sets out, err, rc
  local dir=$1
  shift
  local env_args=(LC_ALL=C TERM=xterm PATH="$PATH")
  [ "$dir" != - ] && env_args+=(HELPDIR="$dir")
  set +e
  env -i "${env_args[@]}" "$binary" "$@" >"$work/out" 2>"$work/err" </dev/null
  rc=$?
  set -e
  out=$(cat "$work/out"; echo x)
  out=${out%x}
  err=$(cat "$work/err")
}

for args in "--help" "-h" "?" "? more args" ""; do
  # shellcheck disable=SC2086
  run "$work/help/" $args
  [ "$rc" = 0 ] || fail "'$args': exit code $rc"
  [ "$out" = "$expected" ] || fail "'$args': plain text differs:"$'\n'"$(cat -A "$work/out")"
  [ -z "$err" ] || fail "'$args': standard error: $err"
done
LC_ALL=C grep -q $'[\002\033]' "$work/out" && fail "control codes in the plain text"

run "$work/help" --help
[ "$out" = "$expected" ] || fail "HELPDIR without a closing separator is not that folder"

run "$work/full" --help
[ "$rc" = 0 ] && [ "$(tail -n 1 "$work/out")" = "line 200" ] || fail "200 lines: rc $rc"
run "$work/over" --help
[ "$rc" = 1 ] || fail "201 lines: exit code $rc"
[ "$err" = "Internal HELP buffer too small (200 lines)" ] || fail "201 lines: message '$err'"
[ "$out" = "$banner"$'\n' ] || fail "201 lines: text was written"

run "$work/empty" --help
[ "$rc" = 0 ] || fail "missing file: exit code $rc"
[ "$out" = "$banner"$'\nNo help available for command quillmark.\n' ] ||
  fail "missing file: $(cat -A "$work/out")"

run - /?
[ "$rc" = 1 ] && [ "$err" = "Parameters:  Option not found:  /?" ] ||
  fail "/? is an option, not a help request: rc $rc, '$err'"

# Without HELPDIR the build's copy beside the binary is found.
run - --help
first=$(head -n 1 "$(dirname "$binary")/quillmark.hlp" | tr -d '\002\r')
[ "$rc" = 0 ] && [ "$(sed -n 4p "$work/out")" = "$first" ] ||
  fail "the help file beside the binary is not shown"
exit $failed
