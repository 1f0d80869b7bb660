#!/usr/bin/env bash
# The HTML listing in a real browser: headless Chromium prints it to PDF, and the PDF has as
# many pages as the text listing of the same run has form feeds, each filling most of its
# sheet's height (pdftotext's boxes of the words) and none wider; every href="#..." has its
# target and no id stands twice (Python's html.parser); tidy finds no error. Runs several
# settings over a fixture with an include file, tabs, long lines, markup characters, UTF-8,
# a line that is no UTF-8 and control codes. A screenshot of the first page is kept in the
# build folder (html_listing_first_page.png). Skips with a message where a tool is missing
# (scripts/ensure-deps.sh installs chromium, tidy and poppler-utils).
set -euo pipefail

binary=$(readlink -f "$1")
build_dir=$(dirname "$binary")
missing=()
for tool in chromium tidy pdfinfo python3; do
  command -v "$tool" >/dev/null || missing+=("$tool")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "skip: missing ${missing[*]} (Debian packages chromium, tidy, poppler-utils, python3)"
  exit 0
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export LC_ALL=C TZ=UTC SOURCE_DATE_EPOCH=946782245
unset QUILLMARK QUILLMARK_MEMORY
failed=0
fail() {
  echo "FAIL: $*"
  failed=1
}

cd "$work"
printf '%s\r\n' \
  'program Shapes;' \
  '{ Markup in the source: <b>bold</b> & "quotes" stay text. }' \
  '{$I defs.inc}' \
  'var' \
  '  Total, Count: Real;' \
  "  Name: string = 'a <b> & c';" \
  '  Unused: Integer;' \
  '{ UTF-8: Größe, 漢字; wide and combining: é }' >main.pas
printf '{ not UTF-8: caf\xe9 cr\xe8me, and control codes \x01 \x7f }\r\n' >>main.pas
printf '%s\r\n' \
  'begin' \
  "	Count := 0;	{ tabs }	Total := Count + 1.5 * \$FF;" \
  "  Total := Area(Corner) + Area(Corner) + Area(Corner) + Area(Corner) + Area(Corner) + Area(Corner) + Area(Corner);" \
  "  WriteLn('Total: ', Total:0:2)" \
  'end.' >>main.pas
printf '%s\r\n' \
  'type' \
  '  Point = record X, Y: Real end;' \
  'var' \
  '  Corner: Point;' \
  'function Area(P: Point): Real;' \
  'begin' \
  '  Area := P.X * P.Y' \
  'end;' >defs.inc
for n in $(seq 1 60); do printf '  Count := Count + %d;\r\n' "$n"; done >long.pas

chromium_flags=(--headless --disable-gpu --disable-quic --no-first-run
  --disable-background-networking --disable-component-update --disable-sync)
[ "$(id -u)" -eq 0 ] && chromium_flags+=(--no-sandbox)
# chrome <what> <html> <out>: a PDF or a screenshot of the page, each with a profile of its own.
chrome() {
  local profile
  profile=$(mktemp -d "$work/profile.XXXXXX")
  if [ "$1" = pdf ]; then
    timeout 120 chromium "${chromium_flags[@]}" --user-data-dir="$profile" --no-pdf-header-footer \
      --print-to-pdf="$3" "file://$work/$2" >/dev/null 2>&1 || true
  else
    timeout 120 chromium "${chromium_flags[@]}" --user-data-dir="$profile" \
      --window-size=1280,1000 --screenshot="$3" "file://$work/$2" >/dev/null 2>&1 || true
  fi
  rm -rf "$profile"
}

check_links() {  # check_links <html>: every href="#x" has an element with id="x"; ids once
  python3 - "$1" <<'PY'
import sys
from html.parser import HTMLParser

class Links(HTMLParser):
    def __init__(self):
        super().__init__()
        self.ids, self.hrefs, self.twice = set(), [], []

    def handle_starttag(self, tag, attrs):
        for name, value in attrs:
            if name == "id":
                if value in self.ids:
                    self.twice.append(value)
                self.ids.add(value)
            elif name == "href":
                self.hrefs.append(value)

parser = Links()
with open(sys.argv[1], encoding="utf-8") as page:
    parser.feed(page.read())
loose = [h for h in parser.hrefs if h.startswith("#") and h[1:] not in parser.ids]
for href in loose[:5]:
    print("no target for href=%s" % href)
for value in parser.twice[:5]:
    print("id %s stands twice" % value)
print("%d links, %d ids" % (len(parser.hrefs), len(parser.ids)), file=sys.stderr)
sys.exit(1 if loose or parser.twice else 0)
PY
}

# sheets_filled <pdf>: each sheet's text, from the top of its header to the bottom of its
# footer, fills most of the sheet's height and lies within its width; says which does not.
sheets_filled() {
  pdftotext -bbox "$1" - | python3 -c '
import re, sys
faults = []
pages = re.findall(r"<page width=\"([\d.]+)\" height=\"([\d.]+)\">(.*?)</page>", sys.stdin.read(), re.S)
for number, (width, height, body) in enumerate(pages, 1):
    boxes = [tuple(map(float, box)) for box in re.findall(
        r"xMin=\"([\d.]+)\" yMin=\"([\d.]+)\" xMax=\"([\d.]+)\" yMax=\"([\d.]+)\"", body)]
    if not boxes:
        continue
    filled = (max(box[3] for box in boxes) - min(box[1] for box in boxes)) / float(height)
    right = max(box[2] for box in boxes) / float(width)
    if filled < 0.85 or right > 1:
        faults.append("sheet %d: %.0f%% of its height filled, text to %.0f%% of its width"
                      % (number, 100 * filled, 100 * right))
print("; ".join(faults[:3]))
sys.exit(1 if faults else 0)'
}

# run_case <label> <main file> <options...>: the text listing and the HTML one of the same run.
run_case() {
  local label=$1 main=$2
  shift 2
  "$binary" "$main" "$label.lst" /D:NUL "$@" >/dev/null 2>&1 || true
  "$binary" "$main" "$label.html" /D:HTML "$@" >/dev/null 2>&1 || true
  [ -s "$label.html" ] || { fail "$label: no HTML listing"; return; }
  local pages
  pages=$(tr -cd '\f' <"$label.lst" | wc -c)
  local errors
  errors=$(tidy -errors -quiet "$label.html" 2>&1 >/dev/null || true)
  [ -z "$errors" ] || fail "$label: tidy: $(head -3 <<<"$errors")"
  check_links "$label.html" 2>/dev/null || fail "$label: links without targets or ids twice: \
$(check_links "$label.html" 2>/dev/null | head -3)"
  chrome pdf "$label.html" "$label.pdf"
  if [ ! -s "$label.pdf" ]; then
    fail "$label: Chromium printed no PDF"
    return
  fi
  local printed
  printed=$(pdfinfo "$label.pdf" | awk '/^Pages:/ { print $2 }')
  # A document without pages still prints on one sheet: the note that nothing was asked for.
  [ "$printed" = "$((pages > 0 ? pages : 1))" ] ||
    fail "$label: the PDF has $printed pages, the text listing $pages"
  # A scan stopped by a full symbol table ends its last page short.
  if [ "$pages" -gt 0 ] && [ -z "${short_pages:-}" ]; then
    local filled
    filled=$(sheets_filled "$label.pdf") || fail "$label: $filled"
  fi
  echo "$label: $pages pages, tidy clean, links resolve"
}

run_case full main.pas /I /M /F
run_case plain main.pas
run_case no_xref main.pas /I /X:OFF /F
run_case no_listing main.pas /I /L:OFF /M /F
run_case no_numbers main.pas /I /N:OFF /C:OFF
run_case narrow main.pas /I /P:8 /W:40 /S:0 /M
run_case wide long.pas /P:100 /W:200 /S:0
run_case nothing main.pas /L:OFF /X:OFF
# The symbol table runs full: no cross-reference, so the names are written as the targets.
QUILLMARK_MEMORY=1300 short_pages=1 run_case full_table main.pas /I /F
console=$(QUILLMARK_MEMORY=1300 "$binary" main.pas NUL /I 2>&1 || true)
grep -q "Symbol Table Overflow" <<<"$console" || fail "full_table: the symbol table does not run full"
grep -q 'id="s.names"' full_table.html || fail "full_table: the names are not written"

chrome screenshot full.html "$build_dir/html_listing_first_page.png"
[ -s "$build_dir/html_listing_first_page.png" ] || fail "no screenshot of the first page"
exit $failed
