#!/usr/bin/env bash
# UTF-8 source text in a UTF-8 locale: every line of the listing decodes as UTF-8 and keeps
# within the line width in display columns (wide characters 2, combining marks 0), and the
# source's bytes come through unchanged. Checked with Python's own Unicode tables on
# generated lines of letters with umlauts, CJK, Hangul, combining marks and tabs, at several
# widths, with and without line numbers.
# Usage: utf8_listing_test.sh <quillmark binary>
set -uo pipefail

binary=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1
if ! LC_ALL=C.UTF-8 locale charmap 2>/dev/null | grep -qx UTF-8; then
  echo "skip: no C.UTF-8 locale here"
  exit 0
fi

python3 - <<'EOF'
import random
random.seed(11)
pieces = ["\u00fc", "\u00df", "\u6f22", "\u5b57", "\u304b", "\ud55c", "e\u0301", "a\u0308",
          "\uff21", "x", "yz", " ", "\t", "\u4e16\u754c"]
lines = ["{ " + "\u00fc" * 100 + " }"]  # the line of the report
for _ in range(300):
    lines.append("{ " + "".join(random.choice(pieces) for _ in range(random.randint(0, 90))) + " }")
open("text.pas", "w", encoding="utf-8").write("\n".join(lines) + "\n")
EOF

failures=0
for settings in "/W:40 /S:4" "/W:23 /S:0" "/W:80 /S:6 /N:OFF" "/W:17 /S:2 /N:OFF"; do
  # shellcheck disable=SC2086
  if ! env -i LC_ALL=C.UTF-8 TZ=UTC SOURCE_DATE_EPOCH=946782245 "$binary" text.pas text.lst \
    /D:NUL /X:OFF $settings >/dev/null 2>err.txt </dev/null; then
    echo "FAIL [$settings]: the run failed: $(cat err.txt)"
    failures=$((failures + 1))
    continue
  fi
  python3 - "$settings" <<'EOF' || failures=$((failures + 1))
import sys, unicodedata
settings = dict(s[1:].split(":") for s in sys.argv[1].split())
width = int(settings["W"]) - int(settings["S"])  # the margin is taken off the width

def columns(text):
    total = 0
    for c in text:
        if unicodedata.combining(c) or unicodedata.category(c) in ("Mn", "Me", "Cf"):
            continue
        total += 2 if unicodedata.east_asian_width(c) in ("W", "F") else 1
    return total

raw = open("text.lst", "rb").read()
problems = []
try:
    text = raw.decode("utf-8")
except UnicodeDecodeError as error:
    problems.append("not valid UTF-8: %s" % error)
    text = raw.decode("utf-8", "replace")
body = [line for line in text.split("\r\n") if line and not line.startswith(("\f", "Main file"))
        and "PAGE" not in line]
listed = []
for line in body:
    if columns(line) > width:
        problems.append("%d columns > %d: %r" % (columns(line), width, line))
    listed.append(line)
# The source's characters, tabs aside, come through in their order.
source = open("text.pas", encoding="utf-8").read().replace("\t", "").replace("\n", "")
shown = "".join(c for c in "".join(listed) if c != " " and not c.isdigit())  # no numbers
if shown != source.replace(" ", ""):
    problems.append("the listed text is not the source's")
for problem in problems[:5]:
    print("FAIL [%s]: %s" % (sys.argv[1], problem))
sys.exit(1 if problems else 0)
EOF
done

if [ "$failures" != 0 ]; then
  echo "utf8 listing: $failures failed"
  exit 1
fi
echo "utf8 listing: ok"
