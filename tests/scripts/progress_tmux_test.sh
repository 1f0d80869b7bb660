#!/usr/bin/env bash
# The progress of a run with /LIST:OFF on a real terminal: tmux runs the binary on an 80 x 25
# screen, every byte written to the screen is kept (pipe-pane), and the screen is read back.
# On a terminal the progress is one line drawn again in place and cleared at the end, never
# dots; written to a file it stays a dot a line (the end-to-end cases compare those bytes).
set -euo pipefail
# shellcheck source=tmux_screen.sh
source "$(dirname "$0")/tmux_screen.sh"
fail() {
  echo "FAIL: $*"
  echo "--- screen:"
  tmux_ capture-pane -p -t run | cat -n
  exit 1
}

# Millions of lines from small files, so that the run lasts long enough to be drawn: one
# include file read again and again.
cd "$work"
for n in $(seq 1 20000); do printf '  Count := Count + %d;\n' "$n"; done >part.inc
{
  echo 'program Parts;'
  for _ in $(seq 1 600); do echo '{$I part.inc}'; done
  echo 'end.'
} >main.pas
lines=$((600 * 20000 + 600 + 2))  # the included lines, the directives, the first and last

# The run, then a mark when it has ended; the shell's exit code goes to run.rc.
tmux_ new-session -d -s run -x 80 -y 25 "bash -c 'sleep 0.5; env LC_ALL=C $binary main.pas NUL /L:OFF /X:OFF /I; echo \$? >$work/run.rc; sleep 600'"
tmux_ pipe-pane -t run -o "cat >$work/screen.bytes"
for _ in $(seq 1 600); do
  [ -s run.rc ] && break
  sleep 0.05
done
[ -s run.rc ] || fail "the run did not end"
[ "$(cat run.rc)" = 0 ] || fail "exit code $(cat run.rc)"
sleep 0.2

# Drawn in place: each drawing begins with a carriage return, and the last is cleared.
LC_ALL=C grep -aqE $'\r[0-9]+ lines read, [0-9]+ files, [0-9]+% of the main file' screen.bytes ||
  fail "no line of progress was drawn: $(head -c 600 screen.bytes | cat -v)"
LC_ALL=C grep -aq '\.\.\.\.\.' screen.bytes && fail "dots on the terminal"
# What stays on the screen: the banner, an empty line and the statistics, no progress.
screen=$(tmux_ capture-pane -p -t run)
grep -q "lines read, " <<<"$screen" && fail "the line of progress was not cleared"
expected="Quillmark, Version 1.1
Source listing and cross-reference for Pascal programs.

$lines lines read from input file."
[ "$(head -n 4 <<<"$screen")" = "$expected" ] || fail "the screen is not banner and statistics"
echo "progress on the terminal: ok"
