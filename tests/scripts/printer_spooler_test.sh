#!/usr/bin/env bash
# The printer devices hand the listing to the print spooler (lp, else lpr) unchanged.
# Usage: printer_spooler_test.sh <quillmark binary>
set -uo pipefail

binary=$(realpath "$1")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1
printf 'program Prog;\r\nvar Total: integer;\r\nbegin\r\n  Total := 1\r\nend.\r\n' >prog.pas
mkdir lp-bin lpr-bin failing-bin empty-bin
# Stand-in spoolers: each records what it receives on standard input.
printf '#!/bin/sh\nexec /bin/cat >"%s/received.lp"\n' "$work" >lp-bin/lp
printf '#!/bin/sh\nexec /bin/cat >"%s/received.lpr"\n' "$work" >lpr-bin/lpr
printf '#!/bin/sh\n/bin/cat >/dev/null\nexit 1\n' >failing-bin/lp
chmod +x lp-bin/lp lpr-bin/lpr failing-bin/lp

failed=0
fail() {
  echo "FAIL: $*"
  failed=1
}
run() {
  local path=$1
  shift
  env -i LC_ALL=C TZ=UTC SOURCE_DATE_EPOCH=946782245 PATH="$path" "$binary" "$@" \
    >.out 2>.err </dev/null
  rc=$?
}

run "$work/empty-bin" prog.pas file.lst /P:10
[ "$rc" = 0 ] || fail "listing to a file: exit code $rc: $(cat .err)"

# lp comes first on PATH; lpr is used only where there is no lp.
for device in PRN prn LPT1 lpt2: LPT3; do
  rm -f received.lp received.lpr
  run "$work/lp-bin:$work/lpr-bin" prog.pas "$device" /P:10
  [ "$rc" = 0 ] || fail "$device: exit code $rc: $(cat .err)"
  cmp -s file.lst received.lp || fail "$device: lp did not receive the listing"
  [ -e received.lpr ] && fail "$device: lpr was started although lp is there"
done
run "$work/lpr-bin" prog.pas PRN /P:10
[ "$rc" = 0 ] || fail "lpr: exit code $rc: $(cat .err)"
cmp -s file.lst received.lpr || fail "lpr did not receive the listing"

# No spooler at all: the listing cannot be opened, and the next line says what was looked
# for and how to write a file instead.
run "$work/empty-bin" prog.pas PRN
[ "$rc" = 1 ] || fail "no spooler: exit code $rc, expected 1"
[ "$(cat .err)" = "Output File Error
Cannot print: neither lp nor lpr is on PATH; to write the listing to a file, name it: quillmark prog.pas prog.lst" ] ||
  fail "no spooler: standard error was: $(cat .err)"

# A spooler that fails is never reported as success.
run "$work/failing-bin" prog.pas PRN
[ "$rc" != 0 ] || fail "failing spooler: exit code 0"
[ -s .err ] || fail "failing spooler: no message"

# A failed run prints nothing: the spooler is stopped before its input ends. The stand-in
# makes a job only once its input has ended, as a spooler does.
mkdir job-bin
printf '#!/bin/sh\n/bin/cat >"%s/partial" && /bin/mv "%s/partial" "%s/job"\n' "$work" "$work" \
  "$work" >job-bin/lp
chmod +x job-bin/lp
run "$work/job-bin" prog.pas PRN
[ "$rc" = 0 ] && [ -s job ] || fail "job stand-in: no job after a complete run: $(cat .err)"
rm -f job partial
# Reading a process's memory at address 0 fails: an include file whose read fails.
if grep -q 'Input/output error' <<<"$(dd if=/proc/self/mem bs=1 count=1 2>&1 >/dev/null)"; then
  python3 -c '
print("program big;")
for n in range(50000): print("  total := total + %d;" % n)
print("{$I /proc/self/./mem}")' >broken.pas
  run "$work/job-bin" broken.pas PRN /I
  [ "$rc" = 2 ] || fail "failed read: exit code $rc, expected 2"
  [ ! -e job ] || fail "failed read: a partial job was printed"
  grep -qx "Cannot read /proc/self/./mem: Input/output error" .err ||
    fail "failed read: no reason given: $(cat .err)"
  grep -q "^Print job cancelled" .err || fail "failed read: the cancel is not told: $(cat .err)"
else
  echo "skip: reading /proc/self/mem does not fail here"
fi
# The spooler gets the listing only once it is complete: a run killed while it writes
# (SIGKILL, which nothing can catch) has started no spooler, and no job is made.
python3 -c '
for n in range(1500000): print("  total := total + %d;" % n)' >huge.pas
mkdir stage started-bin
printf '#!/bin/sh\n: >"%s/started"\n/bin/cat >/dev/null\n' "$work" >started-bin/lp
chmod +x started-bin/lp
env -i LC_ALL=C TZ=UTC PATH="$work/started-bin" TMPDIR="$work/stage" "$binary" huge.pas PRN \
  >/dev/null 2>&1 </dev/null &
pid=$!
# The listing is built in a file without a name in TMPDIR: seen among the run's open files.
staged=""
for _ in $(seq 1 1000); do
  for fd in /proc/"$pid"/fd/*; do
    case $(readlink "$fd" 2>/dev/null) in
    "$work/stage/"*) [ "$(stat -L -c %s "$fd" 2>/dev/null || echo 0)" -gt 100000 ] && staged=$fd ;;
    esac
  done
  [ -n "$staged" ] && break
  kill -0 "$pid" 2>/dev/null || break
  sleep 0.01
done
if [ -z "$staged" ]; then
  fail "SIGKILL: the listing was not seen being built in TMPDIR"
else
  kill -KILL "$pid"
  wait "$pid" 2>/dev/null
  sleep 0.2
  [ ! -e started ] || fail "SIGKILL: a spooler was started before the listing was complete"
  [ -z "$(ls -A stage)" ] || fail "SIGKILL: files left in TMPDIR: $(ls -A stage)"
fi

# A run ended by a signal while the spooler reads prints nothing either. This stand-in takes
# the first part, then reads no more until told to, so the run is still handing it over
# when the signal comes.
rm -f job partial
mkdir held-bin
printf '#!/bin/sh\n/usr/bin/head -c 200000 >"%s/partial"\n: >"%s/ready"
while [ ! -e "%s/go" ]; do /bin/sleep 0.05; done
/bin/cat >>"%s/partial" && /bin/mv "%s/partial" "%s/job"\n' \
  "$work" "$work" "$work" "$work" "$work" "$work" >held-bin/lp
chmod +x held-bin/lp
env -i LC_ALL=C TZ=UTC PATH="$work/held-bin" "$binary" huge.pas PRN >/dev/null 2>&1 </dev/null &
pid=$!
for _ in $(seq 1 1000); do
  [ -e ready ] && break
  sleep 0.01
done
kill -TERM "$pid" 2>/dev/null || fail "signal: the run ended before the signal"
wait "$pid"
# A spooler still there would now take the rest and make the job.
: >go
sleep 0.3
[ ! -e job ] || fail "signal: a partial job was printed"

exit $failed
