#!/usr/bin/env bash
# The shipped help pages keep the format the viewer draws: at most 200 lines, pages of
# at most 24 lines between ".PA" lines, at most 75 columns (code 2 takes none), and every
# option named; the build's copy beside the binary is the same file; the manual page
# names every option too.
set -euo pipefail
binary=$1
root=$(cd "$(dirname "$0")/../.." && pwd)
help="$root/data/quillmark.hlp"
manual="$root/data/quillmark.1"
failed=0
fail() { echo "FAIL: $*"; failed=1; }

LC_ALL=C awk '
  { sub(/\r$/, "") }
  $0 == ".PA" { if (page > 24) printf "page %d has %d lines\n", pages + 1, page; page = 0; pages++; next }
  { page++; visible = $0; gsub(/\002/, "", visible)
    if (length(visible) > 75) printf "line %d has %d columns\n", NR, length(visible)
    if (length($0) > 80) printf "line %d has %d characters, more than are read\n", NR, length($0)
    if (gsub(/\002/, "&") % 2) printf "line %d leaves the highlight on\n", NR }
  END { if (page > 24) printf "last page has %d lines\n", page
        if (NR > 200) printf "%d lines, more than 200\n", NR
        if (pages < 1) print "no page breaks" }
' "$help" >/tmp/help_format.$$ || true
if [ -s /tmp/help_format.$$ ]; then
  fail "help file format:"
  cat /tmp/help_format.$$
fi
rm -f /tmp/help_format.$$
LC_ALL=C grep -q $'\002' "$help" || fail "no highlights in the help file"

# Read once: a pipe into grep -q can end its writer early, which pipefail takes for a fault.
plain_help=$(LC_ALL=C tr -d '\002' <"$help")
plain_manual=$(sed 's/\\-/-/g' "$manual")
for word in PAGE SPACING WIDTH COMPRESS INCLUDE NUMBERS LIST XREF VERSION DEVICE MARKS FILES \
  ENCODING QUILLMARK HELPDIR EPSON HPLASER NUL HTML CON PRN LPT1 LPT2 LPT3 -- --version -I \
  --include-dir INCLUDE '{$MODE' '//'; do
  grep -qF -- "$word" <<<"$plain_help" || fail "help file does not name $word"
  grep -qF -- "$word" <<<"$plain_manual" || fail "manual page does not name $word"
done
for code in 0 1 2 141; do
  grep -qE "^ +$code +[a-zA-Z]" <<<"$plain_help" || fail "help file misses exit code $code"
done

copy="$(dirname "$binary")/quillmark.hlp"
cmp -s "$help" "$copy" || fail "$copy is not the shipped help file"
exit $failed
