#!/usr/bin/env bash
# The help pages on a real terminal: tmux runs the binary on an 80 x 25 screen with a
# fixture help file, keys are sent, and the screen is read back with capture-pane.
set -euo pipefail
# shellcheck source=tmux_screen.sh
source "$(dirname "$0")/tmux_screen.sh"

mkdir -p "$work/help" "$work/empty"
printf '%s\r\n' 'A1 first page' $'A2 \002bold\002 text' '.PA' 'B1 second page' 'B2' '.PA' \
  'C1 last page' >"$work/help/quillmark.hlp"
prompt="  Press 'PgDn' for next page 'PgUp' for previous, 'Esc' to exit Help file."

screen() { tmux_ capture-pane -p -t "$1" "${@:2}"; }
row() { screen "$1" | sed -n "$2p"; }
fail() {
  echo "FAIL: $*"
  echo "--- screen of $session:"
  screen "$session" | cat -n
  exit 1
}
# Polls the screen until the condition holds, so a slow build does not fail the test.
wait_until() {
  local what=$1
  shift
  for _ in $(seq 1 200); do
    if "$@"; then return 0; fi
    sleep 0.05
  done
  fail "timed out waiting for $what"
}
shows() {
  local text
  text=$(screen "$session")
  grep -qF -- "$1" <<<"$text"
}
page_is() { # first line of the page, or "-" for a page without lines
  local first
  first=$(row "$session" 1)
  [ "$(row "$session" 25)" = "$prompt" ] || return 1
  if [ "$1" = - ]; then
    [ -z "$(screen "$session" | sed -n '1,24p' | tr -d ' \n')" ]
  else
    [ "$first" = "     $1" ]
  fi
}
keys_then_page() { # keys..., then the page that must follow
  local expected=${*: -1}
  tmux_ send-keys -t "$session" "${@:1:$#-1}"
  wait_until "page '$expected' after keys ${*:1:$#-1}" page_is "$expected"
}
start() { # session name, shell command run in the 80 x 25 pane
  session=$1
  tmux_ new-session -d -s "$1" -x 80 -y 25 "bash -c '$2'"
}
run_viewer() { # name, help folder, arguments: the viewer under bash, which then notes the
  # exit code and whether the terminal modes are as before, in name.rc
  echo "trap true INT; before=\$(stty -g); env LC_ALL=C HELPDIR=$2 $binary $3; rc=\$?;" \
    "[ \"\$(stty -g)\" = \"\$before\" ] && same=yes || same=no;" \
    "echo \$rc \$same >$work/$1.rc; sleep 600"
}

# Paging through the three pages.
start paging "$(run_viewer paging "$work/help" "")"
wait_until "the first page" page_is "A1 first page"
[ "$(row paging 2)" = "     A2 bold text" ] || fail "second line of the first page"
for n in $(seq 3 24); do [ -z "$(row paging "$n")" ] || fail "row $n is not empty"; done
grep -q $'\e\\[1mbold' <<<"$(screen paging -e | sed -n 2p)" || fail "code 2 does not switch to bright"
grep -q $'\e\\[1m.PgDn' <<<"$(screen paging -e | sed -n 25p)" ||
  fail "'PgDn' of the prompt is not bright"
keys_then_page PgDn "B1 second page"
[ "$(row paging 2)" = "     B2" ] || fail "second line of the second page"
keys_then_page N "C1 last page"
keys_then_page N "C1 last page"
keys_then_page PgUp "B1 second page"
keys_then_page P "A1 first page"
keys_then_page PgUp "A1 first page"
keys_then_page n "B1 second page"
# I is ignored: were it PgUp (its code is PgUp's), this would end on another page.
keys_then_page I N "C1 last page"
# The cursor keys page as PgUp and PgDn do.
keys_then_page Up "B1 second page"
keys_then_page Left "A1 first page"
keys_then_page Down "B1 second page"
keys_then_page Right "C1 last page"
keys_then_page Left "B1 second page"
# A key of no meaning here leaves the page as it is, on a page that a page break closed too.
tmux_ send-keys -t paging Home End IC i x
sleep 0.3
page_is "B1 second page" || fail "keys of no meaning changed the page"
tmux_ send-keys -t paging Escape
wait_until "the end of the viewer" test -s "$work/paging.rc"
[ "$(cat "$work/paging.rc")" = "0 yes" ] || fail "exit code and terminal modes: $(cat "$work/paging.rc")"
# The page and the prompt stay; the line end after Esc scrolled them up by one row.
[ "$(row paging 1)" = "     B2" ] || fail "the last page is not left on the screen"
[ "$(row paging 24)" = "$prompt" ] || fail "the prompt is not left on the screen"

# q leaves as Esc does, upper case Q too.
for key in q Q; do
  start "leave_$key" "$(run_viewer "leave_$key" "$work/help" "")"
  session=leave_$key
  wait_until "the first page" page_is "A1 first page"
  keys_then_page PgDn "B1 second page"
  tmux_ send-keys -t "$session" "$key"
  wait_until "the end after $key" test -s "$work/leave_$key.rc"
  [ "$(cat "$work/leave_$key.rc")" = "0 yes" ] || fail "after $key: $(cat "$work/leave_$key.rc")"
  [ "$(row "$session" 24)" = "$prompt" ] || fail "$key did not leave the page as Esc does"
done

# Ctrl-C puts the terminal back as it was.
start interrupt "$(run_viewer interrupt "$work/help" "?")"
wait_until "the first page" page_is "A1 first page"
tmux_ send-keys -t interrupt C-c
wait_until "the end after Ctrl-C" test -s "$work/interrupt.rc"
[ "$(cat "$work/interrupt.rc")" = "130 yes" ] || fail "after Ctrl-C: $(cat "$work/interrupt.rc")"

# No help file: the message on the bottom row, then a wait for Enter only.
start missing "$(run_viewer missing "$work/empty" "--help")"
message=" No help available for command quillmark. Press <RETURN>"
wait_until "the missing-file message" shows "$message"
[ "$(row missing 24)" = "$message" ] || fail "the message is not on the bottom row"
tmux_ send-keys -t missing x Escape Space
sleep 0.3
[ ! -e "$work/missing.rc" ] || fail "the message did not wait for Enter"
tmux_ send-keys -t missing Enter
wait_until "the end after Enter" test -s "$work/missing.rc"
[ "$(cat "$work/missing.rc")" = "0 yes" ] || fail "after Enter: $(cat "$work/missing.rc")"

# Standard input at its end: the viewer leaves as if Esc had been pressed.
start ended "$(run_viewer ended "$work/help" "-h </dev/null")"
wait_until "the end with no input" test -s "$work/ended.rc"
[ "$(cut -d" " -f1 "$work/ended.rc")" = 0 ] || fail "exit code with no input"
echo "help pages on the terminal: ok"
