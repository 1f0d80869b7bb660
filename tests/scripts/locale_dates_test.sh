#!/usr/bin/env bash
# The dates of the page headers in other locales: a locale whose date or time separator is
# no ASCII character (ja_JP: %Y年%m月%d日, %H時%M分%S秒) gets the usual separator of its
# date order, so the listing stays valid text; de_DE, en_US, en_GB and sv_SE show their own.
# Only the C locales are installed here: the others are made with localedef into a folder
# of the test's own (LOCPATH), and the test skips where that cannot be done.
# Usage: locale_dates_test.sh <quillmark binary>
set -uo pipefail

binary=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1
failures=0
fail() {
  echo "FAIL [$locale]: $*"
  failures=$((failures + 1))
}

printf 'program p;\nbegin end.\n' >prog.pas
touch -d '1999-12-31 23:58:57 UTC' prog.pas

# locale | the main file's date | the printing date (2000-01-02 03:04:05 UTC)
while IFS='|' read -r locale file_date printed; do
  if ! localedef -i "${locale%.*}" -f UTF-8 "$work/$locale" >/dev/null 2>&1; then
    echo "skip [$locale]: localedef cannot make it here"
    continue
  fi
  env -i LOCPATH="$work" LC_ALL="$locale" TZ=UTC SOURCE_DATE_EPOCH=946782245 "$binary" \
    prog.pas out.lst /D:NUL >/dev/null 2>err.txt </dev/null || fail "the run failed: $(cat err.txt)"
  iconv -f UTF-8 -t UTF-8 out.lst >/dev/null 2>&1 || fail "the listing is not valid UTF-8"
  header=$(head -1 out.lst | tr -d '\r')
  expected="Main file: prog.pas ($file_date)"
  [[ $header == "$expected"*"Printed: $printed" ]] ||
    fail "header: '$header', expected '$expected ... Printed: $printed'"
done <<'EOF'
ja_JP.UTF-8|99-12-31 23:58:57|00-01-02 03:04:05
ko_KR.UTF-8|99-12-31 23:58:57|00-01-02 03:04:05
de_DE.UTF-8|31.12.99 23:58:57|02.01.00 03:04:05
en_US.UTF-8|12/31/99 11:58:57 PM|01/02/00 03:04:05 AM
en_GB.UTF-8|31/12/99 23:58:57|02/01/00 03:04:05
sv_SE.UTF-8|99-12-31 23:58:57|00-01-02 03:04:05
EOF

if [ "$failures" != 0 ]; then
  echo "locale dates: $failures failed"
  exit 1
fi
echo "locale dates: ok"
