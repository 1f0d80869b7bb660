#!/usr/bin/env bash
# The user's files are never opened by mistake: devices and FIFOs named in the source are
# never opened.
# Usage: file_safety_test.sh <quillmark binary>
set -uo pipefail

binary=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
work=$(mktemp -d)
trap 'chmod -R u+rwx "$work" 2>/dev/null; rm -rf "$work"' EXIT
cd "$work" || exit 1
export LC_ALL=C TZ=UTC SOURCE_DATE_EPOCH=946782245
unset QUILLMARK QUILLMARK_MEMORY
failures=0
fail() {
  echo "FAIL [$row]: $*"
  failures=$((failures + 1))
}
run() { # arguments...: the run's exit code in rc, its output in .out and .err
  "$binary" "$@" >.out 2>.err </dev/null
  rc=$?
}
have_strace() { command -v strace >/dev/null && strace -o /dev/null true 2>/dev/null; }


# ---- what strace shows ----------------------------------------------------------------------
row="devices named in the source"
if ! have_strace; then
  echo "skip [$row]: strace cannot run here"
else
  mkfifo fifo.inc
  printf 'program p;\n{$I /dev/./ptmx}\n{$I /dev/./tty}\n{$I fifo.inc}\nbegin end.\n' >devices.pas
  strace -f -o trace.txt -e trace=open,openat,openat2 "$binary" devices.pas - /I >.out 2>.err \
    </dev/null
  grep -E 'ptmx|/tty|fifo' trace.txt && fail "a device or FIFO was opened"
  [ "$(grep -c "Include file not found" .out)" = 3 ] || fail "listing: $(cat .out)"
fi

if [ "$failures" != 0 ]; then
  echo "file safety: $failures failed"
  exit 1
fi
echo "file safety: ok"
