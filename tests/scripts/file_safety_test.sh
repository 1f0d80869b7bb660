#!/usr/bin/env bash
# The user's files are never lost, misnamed or opened by mistake: a run that fails or is
# stopped leaves the old listing byte for byte and no stray file; no file the listing is
# written to is read as an input, nor runs away; a listing where no new file can be made
# beside it is written in place; a name too long for a setting is refused, not cut to
# another file's name; the name as typed wins over its twins in other case; devices named
# in the source are never opened; names that exist as typed read no folder, and a folder
# read under many spellings is held once.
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
strays() { find . -name '.quillmark-*' | head -3; }
sanitized=$(ldd "$binary" 2>/dev/null | grep -o asan | head -1)
have_strace() { command -v strace >/dev/null && strace -o /dev/null true 2>/dev/null; }
# strace with a sanitizer build's leak check off, which cannot run under ptrace.
traced() { ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0 strace "$@"; }

printf 'program small;\nvar x: integer;\nbegin x := 1 end.\n' >small.pas
python3 -c '
import sys
sys.stdout.write("".join("  total := total + count%d; { line %d }\n" % (n % 7, n)
                         for n in range(1500000)))' >big.pas
printf 'an old listing\r\n\f' >old.lst

# ---- a stopped run leaves the old listing --------------------------------------------------
# Job control, so that the run in the background does not ignore SIGINT. Every signal that
# ends a run and can be caught removes the new file; the run then ends by that signal.
set -m
ulimit -c 0 # the signals that dump a core leave none here
for signal in TERM INT HUP QUIT XFSZ XCPU USR1 USR2 ALRM PWR VTALRM PROF SEGV ABRT BUS RTMIN; do
  row="SIG$signal mid-run"
  # The run is held once its new listing is being written; the signal comes while it is
  # held, so a run that ends first (on a busy machine) is tried again, not taken for a fault.
  for attempt in 1 2 3 4 5; do
    cp old.lst out.lst
    "$binary" big.pas out.lst >/dev/null 2>.err </dev/null &
    pid=$!
    for _ in $(seq 1 1000); do
      [ -n "$(find . -name '.quillmark-*' -size +100k)" ] && kill -STOP "$pid" 2>/dev/null && break
      kill -0 "$pid" 2>/dev/null || break
      sleep 0.01
    done
    [ -n "$(strays)" ] && break
    kill -CONT "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null
    [ "$attempt" = 5 ] && fail "the run ended before the signal, five times"
  done
  kill -"$signal" "$pid" 2>/dev/null || fail "the run ended before the signal"
  kill -CONT "$pid" 2>/dev/null
  wait "$pid" 2>/dev/null
  rc=$?
  # The shell may still take the run for stopped: its end comes with a later wait.
  for _ in $(seq 1 500); do
    [ "$rc" = $((128 + $(kill -l STOP))) ] || break
    sleep 0.01
    wait "$pid" 2>/dev/null
    rc=$?
  done
  expected_rc=$((128 + $(kill -l "$signal")))
  # AddressSanitizer reports these itself, once the run has cleaned up, and exits with 1.
  case $signal in SEGV | BUS) [ -n "$sanitized" ] && expected_rc=1 ;; esac
  [ "$rc" = "$expected_rc" ] || fail "exit code $rc, expected death by the signal"
  cmp -s old.lst out.lst || fail "the old listing changed"
  [ -z "$(strays)" ] || fail "stray files: $(strays)"
done 2>/dev/null # the shell's notes on the held and ended runs
set +m

# SIGKILL cannot be caught: the new file stays, and the next run in that folder removes it.
row="SIGKILL mid-run"
for attempt in 1 2 3 4 5; do
  cp old.lst out.lst
  "$binary" big.pas out.lst >/dev/null 2>&1 </dev/null &
  pid=$!
  for _ in $(seq 1 1000); do
    [ -n "$(find . -name '.quillmark-*' -size +100k)" ] && kill -STOP "$pid" 2>/dev/null && break
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.01
  done
  kill -KILL "$pid" 2>/dev/null
  wait "$pid" 2>/dev/null
  [ -n "$(strays)" ] && break
  [ "$attempt" = 5 ] && fail "the killed run left no file: it ended first, five times"
done
cmp -s old.lst out.lst || fail "the old listing changed"
run small.pas other.lst
[ "$rc" = 0 ] || fail "the next run: exit code $rc: $(cat .err)"
[ -z "$(strays)" ] || fail "the next run left the killed run's file: $(strays)"
rm -f other.lst

# ---- a failed read leaves the old listing ---------------------------------------------------
# Reading a process's memory at address 0 fails with EIO: a regular file whose read fails.
row="read error mid-run"
if ! grep -q 'Input/output error' <<<"$(dd if=/proc/self/mem bs=1 count=1 2>&1 >/dev/null)"; then
  echo "skip [$row]: reading /proc/self/mem does not fail here"
else
  head -20000 big.pas >broken.pas
  echo '{$I /proc/self/./mem}' >>broken.pas
  cp old.lst out.lst
  run broken.pas out.lst /I
  [ "$rc" = 2 ] || fail "exit code $rc, expected 2"
  [ "$(cat .err)" = "Cannot read /proc/self/./mem: Input/output error" ] ||
    fail "stderr: $(cat .err)"
  cmp -s old.lst out.lst || fail "the old listing changed"
  [ -z "$(strays)" ] || fail "stray files: $(strays)"
  rm -f out.lst
  run broken.pas out.lst /I
  [ ! -e out.lst ] || fail "a listing was made by a failed run"
fi

row="the memory stop finishes the listing"
cp old.lst out.lst
QUILLMARK_MEMORY=2000 run big.pas out.lst /L:OFF
[ "$rc" = 1 ] || fail "exit code $rc, expected 1"
grep -q "Symbol Table Overflow" .err .out || fail "no overflow message: $(cat .err)"
cmp -s old.lst out.lst && fail "the listing of the memory stop was not put in place"
[ -z "$(strays)" ] || fail "stray files: $(strays)"

# ---- no input is the output -----------------------------------------------------------------
row="the listing is an include file"
printf 'program demo;\n{$I demo.inc}\nbegin end.\n' >demo.pas
printf 'procedure shape;\n' >demo.inc
cp demo.inc demo.inc.before
run demo.pas demo.inc /I /D:NUL
[ "$rc" = 1 ] || fail "exit code $rc, expected 1"
[ "$(cat .err)" = "$(printf 'Output File Error\nThe listing would be written into the include file: DEMO.INC')" ] ||
  fail "stderr: $(cat .err)"
cmp -s demo.inc demo.inc.before || fail "the include file changed"
[ -z "$(strays)" ] || fail "stray files: $(strays)"

# Read as it grows, the listing would fill the disk: the file size limit and the timeout
# only catch a run that went on.
for before in absent present; do
  row="an include that names the listing, $before before the run"
  { head -3000 big.pas; echo '{$I out.lst}'; } >loop.pas
  rm -f out.lst
  [ "$before" = present ] && cp old.lst out.lst
  (ulimit -f 20480 && timeout 60 "$binary" loop.pas out.lst /I >.out 2>.err </dev/null)
  rc=$?
  [ "$rc" = 1 ] || fail "exit code $rc, expected 1"
  [ "$(tail -1 .err)" = "The listing would be written into the include file: OUT.LST" ] ||
    fail "stderr: $(cat .err)"
  if [ "$before" = present ]; then
    cmp -s old.lst out.lst || fail "the old listing changed"
  else
    [ ! -e out.lst ] || fail "a listing was made"
  fi
  [ -z "$(strays)" ] || fail "stray files: $(strays)"
done

printf 'program m;\n{$I part.inc}\nbegin end.\n' >m.pas
echo 'procedure part;' >part.inc
for appended in "m.pas main file: M.PAS" "part.inc include file: PART.INC"; do
  file=${appended%% *}
  row="standard output appended to $file"
  cp "$file" before.txt
  (ulimit -f 20480 && timeout 60 "$binary" m.pas - /I >>"$file" 2>.err </dev/null)
  rc=$?
  [ "$rc" = 1 ] || fail "exit code $rc, expected 1"
  [ "$(tail -1 .err)" = "The listing would be written into the ${appended#* }" ] ||
    fail "stderr: $(cat .err)"
  cmp -s "$file" before.txt || fail "$file changed"
done
# Standard output that is a file gets the listing once it is complete: an include file that
# is that very file, met after much of the listing, is left as it was, whether standard
# output appends to it or writes it from its start.
{ head -100000 big.pas; echo '{$I part.inc}'; } >mbig.pas
for redirection in ">>" "1<>"; do
  row="standard output $redirection an include file met late"
  cp part.inc before.txt
  if [ "$redirection" = ">>" ]; then
    timeout 60 "$binary" mbig.pas - /I >>part.inc 2>.err </dev/null
  else
    timeout 60 "$binary" mbig.pas - /I 1<>part.inc 2>.err </dev/null
  fi
  rc=$?
  [ "$rc" = 1 ] || fail "exit code $rc, expected 1"
  cmp -s part.inc before.txt || fail "part.inc changed: $(wc -c <part.inc) bytes"
done
row="standard output that is no input"
"$binary" m.pas - /I >listed.txt 2>.err </dev/null || fail "the run failed: $(cat .err)"
grep -q "procedure part" listed.txt || fail "the include file was not listed"

# ---- names too long are refused, not cut ----------------------------------------------------
# Cut to 255 characters, the long names below would name the decoy.
folder=$(printf 'd%.0s' $(seq 1 250))
mkdir -p "$folder/decoextra"
printf 'program decoy;\nbegin end.\n' >"$folder/deco"
printf 'program decoy;\nbegin end.\n' >"$folder/deco.PAS"
printf 'program real;\nbegin end.\n' >"$folder/decoextra/real.pas"
row="long main name"
run "$folder/decoextra/real.pas" -
[ "$rc" = 1 ] || fail "exit code $rc, expected 1"
grep -q decoy .out && fail "the decoy was listed"
grep -q "File not known" .err || fail "stderr: $(cat .err)"
row="long include name"
printf 'program m;\n{$I %s}\nbegin end.\n' "$folder/decoextra/real" >long_include.pas
run long_include.pas - /I
[ "$rc" = 0 ] || fail "exit code $rc: $(cat .err)"
grep -q "Include file not found" .out || fail "the long include name was not refused"
grep -qi "decoy" .out && fail "the decoy was listed"

# ---- the name as typed comes first ----------------------------------------------------------
row="twin main files"
mkdir twins && cd twins || exit 1
printf 'program lower;\n{$I inc.pas}\nbegin end.\n' >prog.pas
printf 'program upper;\nbegin end.\n' >PROG.PAS
printf 'procedure lowerinc;\n' >inc.pas
printf 'procedure upperinc;\n' >INC.PAS
run prog.pas - /I
grep -q "program lower" .out || fail "prog.pas did not list prog.pas"
grep -q "procedure lowerinc" .out || fail "{\$I inc.pas} did not list inc.pas"
run PROG.PAS -
grep -q "program upper" .out || fail "PROG.PAS did not list PROG.PAS"
row="twin listings"
echo lower >out.lst
echo upper >OUT.LST
run prog.pas out.lst
[ "$rc" = 0 ] || fail "exit code $rc: $(cat .err)"
grep -q "program lower" out.lst || fail "out.lst was not the listing"
[ "$(cat OUT.LST)" = upper ] || fail "OUT.LST was overwritten"
cd .. || exit 1

# Permissions bind only a user other than root: root runs these as nobody.
runner=(none)
if [ "$(id -u)" = 0 ]; then
  runner=(setpriv --reuid=65534 --regid=65534 --clear-groups)
  chmod 755 "$work"
  "${runner[@]}" true 2>/dev/null && "${runner[@]}" test -x "$binary" || runner=(none)
fi

# The listing is built elsewhere (TMPDIR) while it is written; a file of it is found among
# the run's open files.
staged_size() { # pid folder: the size of the run's open file in that folder, or 0
  local fd size=0
  for fd in /proc/"$1"/fd/*; do
    case $(readlink "$fd" 2>/dev/null) in
    "$2/"*) size=$(stat -L -c %s "$fd" 2>/dev/null || echo 0) ;;
    esac
  done
  echo "$size"
}

row="a listing where no new file can be made beside it"
as_user=("${runner[@]}")
[ "$(id -u)" = 0 ] || as_user=(env)
if [ "${as_user[*]}" = none ]; then
  echo "skip [$row]: running as root, and cannot run as nobody"
else
  mkdir locked stage
  chmod 777 stage
  cp old.lst locked/out.lst
  chmod 666 locked/out.lst
  chmod 555 locked
  "${as_user[@]}" env TMPDIR="$work/stage" "$binary" small.pas locked/out.lst >.out 2>.err \
    </dev/null
  rc=$?
  [ "$rc" = 0 ] || fail "exit code $rc: $(cat .err)"
  grep -q "program small" locked/out.lst || fail "the listing was not copied into place"
  grep -qx "The listing was copied into locked/out.lst once complete: its folder does not let it be replaced whole." .out ||
    fail "the copy is not told: $(cat .out)"
  [ -z "$(strays)" ] || fail "stray files: $(strays)"
  "${as_user[@]}" "$binary" small.pas locked/new.lst >.out 2>.err </dev/null
  rc=$?
  [ "$rc" = 1 ] && [ "$(cat .err)" = "Output File Error
Cannot create locked/new.lst: Permission denied" ] ||
    fail "a new listing: exit code $rc: $(cat .err)"
  # Stopped while the listing is built, or by a failed read, the old listing stays whole.
  row="a listing copied into place, stopped on the way"
  cp old.lst locked/out.lst 2>/dev/null || { chmod 755 locked && cp old.lst locked/out.lst && chmod 555 locked; }
  "${as_user[@]}" env TMPDIR="$work/stage" "$binary" big.pas locked/out.lst >/dev/null 2>&1 \
    </dev/null &
  pid=$!
  for _ in $(seq 1 1000); do
    [ "$(staged_size "$pid" "$work/stage")" -gt 100000 ] && kill -STOP "$pid" 2>/dev/null && break
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.01
  done
  kill -TERM "$pid" 2>/dev/null || fail "the run ended before the signal"
  kill -CONT "$pid" 2>/dev/null
  wait "$pid" 2>/dev/null
  cmp -s old.lst locked/out.lst || fail "the old listing changed: $(wc -c <locked/out.lst) bytes"
  [ -z "$(ls -A stage)" ] || fail "files left in TMPDIR: $(ls -A stage)"
  if grep -q 'Input/output error' <<<"$(dd if=/proc/self/mem bs=1 count=1 2>&1 >/dev/null)"; then
    "${as_user[@]}" "$binary" broken.pas locked/out.lst /I >.out 2>.err </dev/null
    rc=$?
    [ "$rc" = 2 ] || fail "a failed read: exit code $rc: $(cat .err)"
    cmp -s old.lst locked/out.lst || fail "a failed read changed the old listing"
  fi
  chmod 755 locked
fi

row="a shared folder (sticky) and another user's old listing"
if [ "${runner[*]}" = none ]; then
  echo "skip [$row]: needs root, to run as nobody beside a listing of root's"
else
  mkdir shared
  chmod 1777 shared
  cp old.lst shared/out.lst
  chmod 666 shared/out.lst # root's, and writable by all: the rename over it is refused
  "${runner[@]}" "$binary" small.pas shared/out.lst >.out 2>.err </dev/null
  rc=$?
  [ "$rc" = 0 ] || fail "exit code $rc: $(cat .err)"
  grep -q "program small" shared/out.lst || fail "the listing was lost"
  [ "$(stat -c %U shared/out.lst)" = root ] || fail "the old listing was not kept as a file"
  grep -q "The listing was copied into shared/out.lst once complete" .out ||
    fail "the copy is not told: $(cat .out)"
  [ -z "$(strays)" ] || fail "stray files: $(strays)"
fi

row="folder that can be searched but not read"
# Run as a user other than the folder's owner.
if [ "${runner[*]}" = none ]; then
  echo "skip [$row]: needs root, to run as nobody below a folder of root's"
else
  mkdir -p home/src
  cp small.pas home/src/prog.pas
  printf 'program p;\n{$I home/src/part.inc}\nbegin end.\n' >home/src/main.pas
  echo 'procedure part;' >home/src/part.inc
  chmod 755 home/src
  # The folder belongs to someone else, as another user's home folder does; what is below
  # belongs to the user of the run.
  chown -R 65534:65534 home/src
  chmod 711 home
  for name in home/src/prog.pas home/src/main.pas; do
    "${runner[@]}" "$binary" "$name" - /I >.out 2>.err </dev/null
    rc=$?
    [ "$rc" = 0 ] || fail "$name: exit code $rc: $(cat .err)"
  done
  grep -q "procedure part" .out || fail "the include file below the folder was not listed"
  "${runner[@]}" "$binary" home/src/prog.pas home/src/prog.lst >.out 2>.err </dev/null ||
    fail "the listing below the folder: $(cat .err)"
  [ -s home/src/prog.lst ] || fail "no listing below the folder"
  chmod 755 home
fi

# ---- what strace shows ----------------------------------------------------------------------
row="devices named in the source"
if ! have_strace; then
  echo "skip [$row]: strace cannot run here"
else
  mkfifo fifo.inc
  printf 'program p;\n{$I /dev/./ptmx}\n{$I /dev/./tty}\n{$I fifo.inc}\nbegin end.\n' >devices.pas
  traced -f -o trace.txt -e trace=open,openat,openat2 "$binary" devices.pas - /I >.out 2>.err \
    </dev/null
  grep -E 'ptmx|/tty|fifo' trace.txt && fail "a device or FIFO was opened"
  [ "$(grep -c "Include file not found" .out)" = 3 ] || fail "listing: $(cat .out)"
fi

row="3-line run beside 100,000 files"
if ! have_strace; then
  echo "skip [$row]: strace cannot run here"
else
  mkdir crowd
  (cd crowd && python3 -c '
for n in range(100000):
    open("f%06d.pas" % n, "w").close()')
  cp small.pas crowd/small.pas
  cp old.lst crowd/small.lst
  for listing in - small.lst; do
    (cd crowd && traced -f -o ../trace.txt -e trace=getdents64,getdents "$binary" small.pas \
      "$listing" >/dev/null 2>../.err </dev/null) || fail "$listing: the run failed: $(cat .err)"
    reads=$(grep -c getdents trace.txt)
    [ "$reads" = 0 ] || fail "listing $listing: $reads folder reads"
  done
  rm -rf crowd
fi

# ---- one copy of a folder whatever its spelling ---------------------------------------------
row="a folder under many spellings"
mkdir big
(cd big && python3 -c '
for n in range(20000):
    open("file%05d.pas" % n, "w").close()
open("inc.pas", "w").write("{ the include }\n")')
# 3,000 spellings of big/ made of "./" and "../big/": every one reads the folder.
python3 -c '
print("program many;")
for n in range(3000):
    spelling = "".join("./" if n >> bit & 1 else "../big/" for bit in range(12))
    print("{$I big/%sINC.PAS}" % spelling)
print("begin end.")' >many.pas
if /usr/bin/time -f '%M' -o rss.txt timeout 120 "$binary" many.pas NUL /I >.out 2>.err; then
  rss_kb=$(tail -1 rss.txt)
  echo "memory: 3,000 spellings of a folder of 20,000 files: max RSS ${rss_kb} KB"
  grep -qx "6002 lines read from input file." .out || fail "lines read: $(cat .out)"
  if ! ldd "$binary" 2>/dev/null | grep -q asan && [ "$rss_kb" -gt 102400 ]; then
    fail "max RSS ${rss_kb} KB"
  fi
else
  fail "the run failed: $(cat .err)"
fi

if [ "$failures" != 0 ]; then
  echo "file safety: $failures failed"
  exit 1
fi
echo "file safety: ok"
