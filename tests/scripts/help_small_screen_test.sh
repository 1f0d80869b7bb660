#!/usr/bin/env bash
# The shipped help pages on screens of fewer than 25 rows: tmux runs the viewer at 80 x 24
# and 80 x 20, PgDn goes through every screen, and each must show the next part of a page
# above the prompt on the last row, so that every line of the help file is seen.
# Usage: help_small_screen_test.sh <quillmark binary>
set -euo pipefail
binary=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
help_file=$(dirname "$binary")/quillmark.hlp
if ! command -v tmux >/dev/null; then
  echo "SKIP: tmux is not installed (make test installs it)"
  exit 0
fi
[ -f "$help_file" ] || { echo "FAIL: no help file beside the binary: $help_file"; exit 1; }

work=$(mktemp -d)
socket="$work/tmux.sock"
tmux_() { tmux -S "$socket" -f "$work/tmux.conf" "$@"; }
trap 'tmux_ kill-server >/dev/null 2>&1 || true; rm -rf "$work"' EXIT
echo "set -g status off" >"$work/tmux.conf"
prompt="  Press 'PgDn' for next page 'PgUp' for previous, 'Esc' to exit Help file."

# The screens the help file must give on <rows> rows, one file each: the rows above the
# prompt as capture-pane shows them (indented five, trailing blanks dropped).
expected_screens() { # rows, folder
  python3 - "$help_file" "$1" "$2" <<'EOF'
import sys
data, rows, folder = open(sys.argv[1], "rb").read(), int(sys.argv[2]), sys.argv[3]
data = data.split(b"\x1a")[0].replace(b"\r\n", b"\n").replace(b"\r", b"\n")
lines = data.split(b"\n")
if lines and lines[-1] == b"":
    lines.pop()
pages, page = [], []
for line in lines:
    if line == b".PA":
        pages.append(page)
        page = []
    else:
        page.append(line[:80].replace(b"\x02", b"").decode("latin-1"))
pages.append(page)
text_rows = min(rows, 25) - 1
count = 0
for page in pages:
    for start in range(0, max(len(page), 1), text_rows):
        part = page[start:start + text_rows]
        shown = [("     " + line).rstrip() for line in part]
        shown += [""] * (text_rows - len(shown))
        with open("%s/%03d" % (folder, count), "w") as out:
            out.write("\n".join(shown) + "\n")
        count += 1
EOF
}

fail() {
  echo "FAIL: $*"
  echo "--- screen of $session:"
  tmux_ capture-pane -p -t "$session" | cat -n
  exit 1
}
shows() { # expected screen file, rows
  local screen
  screen=$(tmux_ capture-pane -p -t "$session")
  [ "$(sed -n "${2}p" <<<"$screen")" = "$prompt" ] &&
    [ "$(sed -n "1,$(($2 - 1))p" <<<"$screen")" = "$(cat "$1")" ]
}

for rows in 24 20; do
  session=rows$rows
  mkdir "$work/$rows"
  expected_screens "$rows" "$work/$rows"
  tmux_ new-session -d -s "$session" -x 80 -y "$rows" \
    "env LC_ALL=C $binary; echo done >$work/$rows.end; sleep 600"
  screens=("$work/$rows"/*)
  for screen in "${screens[@]}"; do
    for _ in $(seq 1 200); do
      shows "$screen" "$rows" && break
      sleep 0.05
    done
    shows "$screen" "$rows" || {
      echo "--- expected:"
      cat -n "$screen"
      fail "$rows rows: screen $(basename "$screen") of ${#screens[@]}"
    }
    tmux_ send-keys -t "$session" PgDn
  done
  tmux_ send-keys -t "$session" Escape
  for _ in $(seq 1 200); do
    [ -e "$work/$rows.end" ] && break
    sleep 0.05
  done
  [ -e "$work/$rows.end" ] || fail "$rows rows: the viewer did not end on Esc"
  echo "$rows rows: ${#screens[@]} screens, every line of the help file shown"
done
echo "help pages on small screens: ok"
