#!/usr/bin/env bash
# What a reader sees of the HTML listing in a real browser: headless Chromium opens the
# listing in a frame of a page of this test's, at a fragment as a link would, and a script of
# that page reads what the browser made of it (the text it shows, the styles it computed);
# --dump-dom hands the answers back. Skips with a message where a tool is missing
# (scripts/ensure-deps.sh installs chromium).
set -euo pipefail

binary=$(readlink -f "$1")
for tool in chromium python3; do
  if ! command -v "$tool" >/dev/null; then
    echo "skip: missing $tool (Debian packages chromium, python3)"
    exit 0
  fi
done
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

chromium_flags=(--headless --disable-gpu --disable-quic --no-first-run
  --disable-background-networking --disable-component-update --disable-sync
  --allow-file-access-from-files --virtual-time-budget=5000)
[ "$(id -u)" -eq 0 ] && chromium_flags+=(--no-sandbox)

# look <listing.html> <fragment> <script>: the answer of the script, run in the browser once
# the listing is shown at #fragment. The script is the body of a function that sees the
# listing's document `d` and window `w`, and shownLine(n); what it returns comes back as JSON.
look() {
  local profile
  profile=$(mktemp -d "$work/profile.XXXXXX")
  cat >"$work/look.html" <<EOF
<!DOCTYPE html><html><body><pre id="answer">no answer</pre>
<iframe id="frame" src="$1#$2" width="1200" height="900"></iframe>
<script>
const frame = document.getElementById("frame");
frame.onload = () => {
  const d = frame.contentDocument;
  const w = frame.contentWindow;
  // The text that a numbered line shows on the screen, its number field first.
  const shownLine = n => d.getElementById(String(n)).closest("pre").innerText.split("\n")
    .find(line => line.startsWith(String(n).padStart(4) + " "));
  let answer;
  try {
    answer = JSON.stringify((() => { $3 })());
  } catch (error) {
    answer = "error: " + error;
  }
  document.getElementById("answer").textContent = answer;
};
</script></body></html>
EOF
  timeout 120 chromium "${chromium_flags[@]}" --user-data-dir="$profile" --dump-dom \
    "file://$work/look.html" 2>/dev/null |
    python3 -c 'import html, re, sys
found = re.search(r"<pre id=\"answer\">(.*?)</pre>", sys.stdin.read(), re.S)
print(html.unescape(found.group(1)) if found else "no page")'
  rm -rf "$profile"
}

# expect <label> <wanted> <listing.html> <fragment> <script>
expect() {
  local got
  got=$(look "$3" "$4" "$5")
  [ "$got" = "$2" ] || fail "$1: the browser shows $got, expected $2"
}

# Dialect 5: names and numbers written with "&" before them show as written.
printf '%s\n' 'program Amp;' '{$MODE objfpc}' 'var &lt, &amp, &notify: Integer;' 'begin' \
  '  &lt := &amp + &notify + &17;' 'end.' >amp.pas
"$binary" amp.pas amp.html /D:HTML >/dev/null
expect "names written with &" '"   5   &lt := &amp + &notify + &17;"' amp.html 5 \
  'return shownLine(5);'

# A listing with an include file and its map; line 6 holds characters that would reorder it:
# a right-to-left override (U+202E), isolates (U+2066, U+2069).
{
  printf '%s\n' 'program View;' '{$I defs.inc}' 'var Total: Integer;' 'begin'
  printf '  { ends here \342\200\256 } \342\201\246 if Total > 0 \342\201\251 \342\201\246 then\n'
  printf '%s\n' '  Total := Total + 1' 'end.'
} >view.pas
printf 'const Limit = 10;\n' >defs.inc
"$binary" view.pas view.html /I /F /D:HTML /C:OFF >/dev/null

# Only a line or an entry is highlighted at its link, never a whole page.
yellow='"rgb(255, 221, 102)"'
white='"rgb(255, 255, 255)"'
expect "the menu's Listing" "$white" view.html p.1 \
  'return w.getComputedStyle(d.getElementById("p.1")).backgroundColor;'
expect "the menu's Files" "$white" view.html "$(grep -o 'href="#p\.[0-9]*">Files' view.html |
  sed 's/href="#//; s/">Files//')" 'return w.getComputedStyle(d.querySelector(":target")).backgroundColor;'
expect "a line" "$yellow" view.html 5 'return w.getComputedStyle(d.getElementById("5")).backgroundColor;'
expect "an entry" "$yellow" view.html TOTAL \
  'return w.getComputedStyle(d.getElementById("TOTAL")).backgroundColor;'

# The names in the map of files look like links; the names in the source stay quiet.
expect "a file name in the map" '["rgb(26, 95, 180)","underline"]' view.html f.1 \
  'const style = w.getComputedStyle(d.getElementById("f.1"));
   return [style.color, style.textDecorationLine];'
expect "a name in the source" '"none"' view.html 1 \
  'return w.getComputedStyle(d.querySelector("pre a[href=\"#TOTAL\"]")).textDecorationLine;'

# Characters that steer the direction or show nothing are visible marks of no width: the line
# shows in the order it is read, each character to the right of the one before.
expect "marks for the characters that steer" \
  '["   6   { ends here  }  if Total > 0   then",4,true,true]' view.html 6 \
  'const marks = [...d.querySelectorAll(".z")];
   const leftOf = (text, i) => {
     const range = d.createRange();
     range.setStart(text, i);
     range.setEnd(text, i + 1);
     return range.getBoundingClientRect().left;
   };
   let lefts = [];
   for (let node = d.getElementById("6").nextSibling; !node.textContent.includes("\n");
        node = node.nextSibling) {
     const text = node.nodeType === 3 ? node : node.firstChild;
     for (let i = 0; text && i < text.length; ++i) {
       if (text.data[i] !== " ") lefts.push(leftOf(text, i));
     }
   }
   const inOrder = lefts.length > 20 && lefts.every((x, i) => i === 0 || x > lefts[i - 1]);
   const seenWithoutWidth = marks.every(m => {
     const box = m.getBoundingClientRect();
     return w.getComputedStyle(m).borderLeftWidth === "2px" && box.height > 0 &&
       Math.abs(leftOf(m.nextSibling, 0) - box.left) < 0.5;
   });
   return [shownLine(6), marks.length, inOrder, seenWithoutWidth];'

# A line that is not UTF-8: Windows-1252 in dialect 5, code page 437 in the older dialects,
# either where /ENCODING says so.
printf 'program Dos;\n{ Caf\351 cr\350me }\nbegin end.\n' >dos.pas
printf 'program Win;\n{ Caf\351 cr\350me }\n{$MODE objfpc}\nbegin end.\n' >win.pas
for run in "dos.pas|" "win.pas|/E:CP437" "win.pas|" "dos.pas|/ENCODING:cp1252"; do
  IFS='|' read -r main option <<<"$run"
  # shellcheck disable=SC2086
  "$binary" "$main" bytes.html /D:HTML $option >/dev/null
  cp bytes.html "bytes-${main%.pas}${option//[:\/]/}.html"
done
dos='"   2 { CafΘ crΦme }"'
windows='"   2 { Café crème }"'
expect "code page 437 in dialect 4" "$dos" bytes-dos.html 2 'return shownLine(2);'
expect "code page 437 asked for" "$dos" bytes-winECP437.html 2 'return shownLine(2);'
expect "Windows-1252 in dialect 5" "$windows" bytes-win.html 2 'return shownLine(2);'
expect "Windows-1252 asked for" "$windows" bytes-dosENCODINGcp1252.html 2 'return shownLine(2);'

# A line that print breaks inside names breaks on the screen at a blank or a token's end near
# before, the printed pages staying as the text listing's.
printf '%s\n' 'program W;' 'begin' \
  '  Total := Area(Corner) + Area(Corner) + Area(Corner) + Area(Corner) + Area(Corner) + CornerArea(Corner);' \
  'end.' >wrap.pas
"$binary" wrap.pas wrap.html /D:HTML /W:50 /S:0 >/dev/null
"$binary" wrap.pas wrap.lst /D:NUL /W:50 /S:0 >/dev/null
expect "a line broken at blanks on the screen" \
  '["   3   Total := Area(Corner) + Area(Corner) + ","     Area(Corner) + Area(Corner) + Area(Corner) + ","     CornerArea(Corner);"]' \
  wrap.html 3 'const lines = d.getElementById("3").closest("pre").innerText.split("\n");
   const first = lines.findIndex(line => line.startsWith("   3 "));
   return lines.slice(first, first + 3);'
if command -v pdftotext >/dev/null; then
  profile=$(mktemp -d "$work/profile.XXXXXX")
  timeout 120 chromium "${chromium_flags[@]}" --user-data-dir="$profile" --no-pdf-header-footer \
    --print-to-pdf="$work/wrap.pdf" "file://$work/wrap.html" >/dev/null 2>&1 || true
  squeezed() { tr -d '\f' | sed 's/\r$//; s/  */ /g; s/^ //; s/ $//' | grep -v '^$'; }
  printed=$(pdftotext -layout -f 1 -l 1 wrap.pdf - | squeezed)
  # The first page: up to its form feed, after which the next page's header begins.
  listed=$(sed '/\f/{s/\f.*//;q;}' wrap.lst | squeezed)
  [ "$printed" = "$listed" ] ||
    fail "the printed page is not the text listing's: $(diff <(echo "$listed") <(echo "$printed"))"
else
  echo "skip: the printed page of the wrapped line (no pdftotext: Debian package poppler-utils)"
fi

[ "$failed" = 0 ] && echo "the HTML listing in the browser: ok"
exit $failed
