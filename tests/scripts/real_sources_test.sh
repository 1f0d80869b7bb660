#!/usr/bin/env bash
# Real files of Free Pascal, Lazarus and Castle Game Engine (Debian packages fpc-source-3.2.2,
# lazarus-src, castle-game-engine-src) list what the compiler reads: the names of skipped
# code, of comments that nest and of strings that end at their line's end are gone, the
# {$MODE} of an include file chooses dialect 5, and a file included twice, once for each
# half of a unit, declares its names once in each. Each check is skipped when its sources
# are missing.
# Usage: real_sources_test.sh <quillmark binary>
set -uo pipefail

binary=$(realpath "$1")
fpc=/usr/share/fpcsrc/3.2.2
lazarus=$(ls -d /usr/lib/lazarus/*/lcl 2>/dev/null | head -1)
castle=$(ls -d /usr/src/castle-game-engine-*/base 2>/dev/null | head -1)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0
checked=0
fail() {
  echo "FAIL: $*"
  failed=1
}

# xref <folder> <file> <arguments...>: "NAME line line ..." for each name of the
# cross-reference, and the console in $work/console.txt.
xref() {
  local folder=$1 file=$2
  shift 2
  (cd "$folder" && env -i LC_ALL=C TZ=UTC PATH="$PATH" "$binary" "$file" - /L:OFF /D:NUL "$@" \
    2>"$work/console.txt") | tr -d '\r\f' | awk '
      /Printed: |PAGE [0-9]/ || /^$/ { next }
      /^Names declared and never used/ { exit }
      /^[^ ]/ { name = $1; line[name] = name; next }
      { for (i = 1; i <= NF; i++) line[name] = line[name] " " $i }
      END { for (n in line) print line[n] }' | sort
}
# lines_of <name>: its lines in $work/xref.txt ("-" when absent).
lines_of() { grep -m1 "^$1\( \|$\)" "$work/xref.txt" | cut -d' ' -f2- | grep . || echo -; }
absent() {
  local word
  for word in "$@"; do
    [ "$(lines_of "$word")" = - ] || fail "$label: $word is listed: $(lines_of "$word" | cut -c1-80)"
  done
}

if [ -f "$fpc/compiler/cpid.pas" ]; then
  label=cpid.pas checked=$((checked + 1))
  # fpcdefs.inc sets the mode: a string ends at its line's end, its words are no names.
  xref "$fpc/compiler" cpid.pas /I >"$work/xref.txt"
  absent IBM869 JOHAB UTF
  grep -q "The include file FPCDEFS.INC holds {\$MODE}" "$work/console.txt" ||
    fail "$label: the console does not say that fpcdefs.inc chose dialect 5"
fi
if [ -f "$fpc/packages/fcl-json/src/fpjson.pp" ]; then
  label=fpjson.pp checked=$((checked + 1))
  # Its {$MODE} stands in fcl-json.inc; PAS2JS code is skipped.
  xref "$fpc/packages/fcl-json/src" fpjson.pp /I >"$work/xref.txt"
  absent CLASS PROPERTY TRY FINALLY JSVALUE
  [ "$(lines_of TJSONDATA)" != - ] || fail "$label: TJSONDATA is missing"
fi
if [ -f "$fpc/packages/winunits-base/src/shlobj.pp" ]; then
  label=shlobj.pp checked=$((checked + 1))
  # A GUID in a nested comment ends nothing: the interface after it is code.
  xref "$fpc/packages/winunits-base/src" shlobj.pp >"$work/xref.txt"
  [ "$(lines_of ICATEGORYPROVIDER)" = 2172 ] ||
    fail "$label: ICATEGORYPROVIDER has '$(lines_of ICATEGORYPROVIDER)', not 2172"
  [ "$(lines_of CANCATEGORIZEONSCID)" = 2174 ] ||
    fail "$label: CANCATEGORIZEONSCID has '$(lines_of CANCATEGORIZEONSCID)', not 2174"
fi
if [ -n "$lazarus" ] && [ -f "$lazarus/lazhelphtml.pas" ]; then
  label=lazhelphtml.pas checked=$((checked + 1))
  # The Windows branch is skipped for Linux; every branch is listed with /ACTIVE:OFF.
  xref "$lazarus" lazhelphtml.pas >"$work/xref.txt"
  absent UPPERCASE
  [ "$(lines_of ISSHELLSTR)" = "324 359" ] ||
    fail "$label: ISSHELLSTR has '$(lines_of ISSHELLSTR)', not '324 359'"
  xref "$lazarus" lazhelphtml.pas /A:OFF >"$work/xref.txt"
  [ "$(lines_of UPPERCASE)" = 357 ] || fail "$label: with /A:OFF UPPERCASE is not at 357"
fi
if [ -n "$castle" ] && [ -f "$castle/castlevectors.pas" ]; then
  label=castlevectors.pas checked=$((checked + 1))
  # castleconf.inc sets the mode; each castlevectors_*.inc is read twice, for the interface
  # and for the implementation, a define choosing its half.
  xref "$castle" castlevectors.pas /I /M -I ../common_includes >"$work/xref.txt"
  absent CLASS PROPERTY TRY
  grep -q "The include file CASTLECONF.INC holds {\$MODE}" "$work/console.txt" ||
    fail "$label: the console does not say that castleconf.inc chose dialect 5"
  declared=$(lines_of ADDRANGE | tr ' ' '\n' | grep -c '^\*')
  xref "$castle" castlevectors.pas /I /M /A:OFF -I ../common_includes >"$work/xref.txt"
  twice=$(lines_of ADDRANGE | tr ' ' '\n' | grep -c '^\*')
  [ "$declared" -gt 0 ] && [ $((declared * 2)) = "$twice" ] ||
    fail "$label: ADDRANGE is declared $declared times, and $twice times with every branch"
fi

[ "$checked" = 0 ] && { echo "skipped: none of the sources are installed"; exit 0; }
[ "$failed" = 0 ] && echo "real sources: $checked files list what the compiler reads"
exit $failed
