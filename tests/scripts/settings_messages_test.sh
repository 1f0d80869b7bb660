#!/usr/bin/env bash
# The messages of the settings sources and of the driver's checks, each with its exit code.
# Usage: settings_messages_test.sh <quillmark binary>
set -uo pipefail

binary=$(realpath "$1")
work=$(mktemp -d)
trap 'chmod -R u+rwx "$work" 2>/dev/null; rm -rf "$work"' EXIT
cd "$work" || exit 1
printf 'program Prog;\nvar Total: integer;\nbegin\n  Total := 1\nend.\n' >prog.pas
mkdir folder.pas

failed=0
fail() {
  echo "FAIL: $*"
  failed=1
}

# Runs the binary in the work folder with a clean environment plus the given NAME=value
# (may be empty); leaves the exit code in $rc and the streams in .out and .err.
run() {
  local assignment=$1
  shift
  local env_vars=(LC_ALL=C TZ=UTC SOURCE_DATE_EPOCH=946782245 PATH="$PATH")
  [ -n "$assignment" ] && env_vars+=("$assignment")
  env -i "${env_vars[@]}" "$binary" "$@" >.out 2>.err </dev/null
  rc=$?
}

# exit code | environment assignment | standard error ("\n" between lines) | arguments
cases=$(cat <<'TABLE'
1||Parameters: Too many parameters|prog.pas a.lst b.lst
1||Parameters: Too many parameters|/ZZ prog.pas a.lst /L:bad b.lst
1||Parameters: File not known, parameter: missing.pas|missing.pas
1||Parameters: File not known, parameter: Missing|/ZZ Missing
1||Parameters: File not known, parameter: folder.pas|folder.pas
1||Parameters: File not known, parameter: folder|folder
1||Parameters:  Option must be specifyed: /|prog.pas /P:5//L
1||Parameters:  Option must be specifyed: /|prog.pas /L//X
1||Parameters:  Option must be specifyed: /|prog.pas /L:OFF/
1||Parameters:  Option not found:  /PAGES|prog.pas /PAGES
1||Parameters:  Option not found:  /?|/? prog.pas
1||Parameters:  Option not found:  /Zap|prog.pas/Zap:1
1||Parameters: Illegal ON/OFF option: /LIST:maybe|prog.pas /l:maybe
1||Parameters: Illegal ON/OFF option: /COMPRESS:on:off|prog.pas /C:on:off
1||Parameters: Illegal numeric option: /PAGE:66X|prog.pas /PAGE:66X
1||Parameters: Illegal numeric option: /PAGE:|prog.pas /P:
1||Parameters: Illegal numeric option: /WIDTH:2147483648|prog.pas /W:2147483648
1|QUILLMARK=/Z|Environment:  Option not found:  /Z|prog.pas NUL
1|QUILLMARK=/Z|Environment:  Option not found:  /Z|a b c
1|QUILLMARK=PAGE:66/LIST|Environment:  Option not found:  /AGE|prog.pas NUL
1|QUILLMARK=/|Environment:  Option must be specifyed: /|prog.pas NUL
1|QUILLMARK=/L: may be|Environment: Illegal ON/OFF option: /LIST:maybe|prog.pas NUL
1|QUILLMARK=/PAGE: 6 6X|Environment: Illegal numeric option: /PAGE:66X|prog.pas NUL
1|QUILLMARK=/L:OFF|Parameters: Illegal ON/OFF option: /LIST:x|prog.pas NUL /L:x
0|QUILLMARK_HOME=/Z||prog.pas NUL
0|QUILLMARK=/PAGE: 66 /LIST||prog.pas NUL
0|QUILLMARK=/D:bogus||prog.pas NUL /D:nul
1|QUILLMARK=/D:nul|Unknown device: bogus|prog.pas NUL /D:bogus
1||Unknown device: hp|prog.pas NUL /D:hp
1||Unknown device: a:b|prog.pas NUL /DEVICE:a:b
0|||prog.pas NUL /d:HpLaser
1||Unknown encoding: latin1 (CP437 or CP1252)|prog.pas NUL /E:latin1
0|||prog.pas NUL /ENCODING:cp1252 /D:HTML
1||Unknown Pascal version: |prog.pas NUL /V:0
1||Unknown Pascal version: |prog.pas NUL /V:6
1||Unknown Pascal version: |prog.pas NUL /VERSION:-1
1||Unknown Pascal version: |prog.pas NUL /V:65540
1||Unknown device: hp|prog.pas NUL /V:0 /D:hp
1||Unknown device: hp|/D:hp
1||Unknown Pascal version: |/V:0
1||Input File Error|/L:OFF
1||Input File Error|/L:OFF /P:5 /X:OFF
1||Output File Error\nCannot create nodir/x.lst: the folder nodir does not exist|prog.pas -- nodir/x.lst
1||Parameters:  Option not found:  /x.lst\nThe folder nodir does not exist, so nodir/x.lst was read as options|prog.pas nodir/x.lst
1||Parameters:  Option not found:  /tmp\nThe folder /tmp/nodir-of-quillmark does not exist, so /tmp/nodir-of-quillmark/x.lst was read as options|prog.pas /tmp/nodir-of-quillmark/x.lst
1||Output File Error\nCannot write the listing to folder.pas: it is a folder|prog.pas folder.pas
0|QUILLMARK_THREADS=abc|QUILLMARK_THREADS=abc is not a number of threads from 1 up: the default is used|prog.pas NUL
0|QUILLMARK_THREADS=||prog.pas NUL
1|QUILLMARK_MEMORY=abc|QUILLMARK_MEMORY=abc is not a number of bytes from 1 to 2147483647|prog.pas NUL
1||Output File Error\nThe listing would overwrite the main file: PROG.PAS|prog.pas PROG.PAS
0|||prog.pas NUL /l:off /PAGE:$42 /C:off /W:$50
1||Illegal numeric option: /PAGE:-5 (1 to 32767 lines a page)|prog.pas nul: /P:-5
1||Illegal numeric option: /PAGE:0 (1 to 32767 lines a page)|prog.pas NUL /P:0
1||Illegal numeric option: /PAGE:32768 (1 to 32767 lines a page)|prog.pas NUL /P:32768
1|QUILLMARK=/P:$186A0|Illegal numeric option: /PAGE:$186A0 (1 to 32767 lines a page)|prog.pas NUL
0|||prog.pas NUL /P:1
0|||prog.pas NUL /P:32767
1||Illegal numeric option: /WIDTH:70000 (37 to 32767 columns with /SPACING:12 and line numbers)|prog.pas NUL /W:70000
1||Illegal numeric option: /WIDTH:20 (37 to 32767 columns with /SPACING:12 and line numbers)|prog.pas NUL /W:20
1||Illegal numeric option: /WIDTH:20 (32 to 32767 columns with /SPACING:12)|prog.pas NUL /W:20 /N:OFF
0|||prog.pas NUL /W:37
1||Illegal numeric option: /SPACING:200 (0 to 57 columns with /WIDTH:128 and line numbers)|prog.pas NUL /S:200
1||Illegal numeric option: /SPACING:300 (0 to 255 columns for the printer EPSON)|prog.pas NUL /S:300 /W:1000
0|||prog.pas NUL /S:300 /W:1000 /D:HPLASER
0|||prog.pas NUL /S:-1 /C:OFF
1||Parameters: Unknown option: -x (a file whose name begins with "-" can follow "--")|prog.pas -x
1||Parameters: Unknown option: --xref=off (a file whose name begins with "-" can follow "--")|prog.pas NUL --xref=off
1||Parameters: Option -I needs a folder: -I DIR|prog.pas -I
0|||prog.pas NUL -I folder.pas --include-dir=folder.pas -Ifolder.pas
TABLE
)

while IFS='|' read -r want_rc assignment want_err arguments; do
  read -r -a args <<<"$arguments"
  run "$assignment" "${args[@]}"
  label="[$assignment] $arguments"
  [ "$rc" = "$want_rc" ] || fail "$label: exit code $rc, expected $want_rc"
  if ! cmp -s .err <(if [ -n "$want_err" ]; then printf '%b\n' "$want_err"; fi); then
    fail "$label: standard error was: $(cat .err)"
  fi
  [ "$(head -n 1 .out)" = "Quillmark, Version 1.1" ] || fail "$label: no banner on standard output"
done <<<"$cases"

# CON, in any case and with a colon, is standard output like "-"; the console text then
# goes to standard error.
run "" prog.pas file.lst
for device in CON con: -; do
  run "" prog.pas "$device"
  [ "$rc" = 0 ] || fail "$device: exit code $rc"
  cmp -s .out file.lst || fail "$device: standard output is not the listing"
  [ "$(head -n 1 .err)" = "Quillmark, Version 1.1" ] || fail "$device: no banner on standard error"
done

# --version writes the banner's first line alone, also after other arguments.
for arguments in "--version prog.pas /ZZ" "prog.pas -x --version"; do
  read -r -a args <<<"$arguments"
  run "" "${args[@]}"
  [ "$rc" = 0 ] || fail "$arguments: exit code $rc"
  [ "$(cat .out)" = "Quillmark, Version 1.1" ] && [ ! -s .err ] ||
    fail "$arguments wrote: $(cat .out .err)"
done
# A file whose name begins with "-" is named after "--"; -h after it is a name too.
cp prog.pas ./-x.pas
run "" -- -x -h
[ "$rc" = 0 ] && [ -f ./-h ] || fail "-- -x -h: exit code $rc, no listing -h: $(cat .err)"

# Files without read or write permission. Root reads and writes them all the same, so root
# runs these as the user nobody where it can, and skips them otherwise.
runner=()
if [ "$(id -u)" = 0 ]; then
  runner=(setpriv --reuid=65534 --regid=65534 --clear-groups)
  chmod 755 "$work"
  "${runner[@]}" true 2>/dev/null && "${runner[@]}" test -x "$binary" || runner=(none)
fi
if [ "${runner[*]}" = none ]; then
  echo "skipped: files without permissions (running as root, and cannot run as nobody)"
else
  cp prog.pas locked.pas
  chmod 000 locked.pas
  cp prog.pas readonly.pas
  chmod 444 readonly.pas
  runner_run() {
    "${runner[@]}" env -i LC_ALL=C TZ=UTC PATH="$PATH" "$binary" "$@" >.out 2>.err </dev/null
    rc=$?
  }
  runner_run locked.pas NUL
  [ "$rc" = 1 ] || fail "locked.pas: exit code $rc, expected 1"
  [ "$(cat .err)" = "Parameters: File not known, parameter: locked.pas" ] ||
    fail "locked.pas: standard error was: $(cat .err)"
  runner_run readonly.pas NUL
  [ "$rc" = 0 ] || fail "readonly.pas: exit code $rc, expected 0: $(cat .err)"
fi

# A listing that cannot be written is never reported as success.
if [ -w /dev/full ]; then
  run "" prog.pas /dev/full
  [ "$rc" != 0 ] && [ "$rc" != 1 ] || fail "/dev/full: exit code $rc, expected a failed write"
  grep -q '/dev/full' .err || fail "/dev/full: the message names no file: $(cat .err)"
fi

# Abbreviated, hexadecimal and full forms of one setting give the same listing.
run "" prog.pas full.lst /PAGE:66 /LIST:OFF
run "" prog.pas short.lst /PAGE:\$42 /l:off
cmp -s full.lst short.lst || fail "/PAGE:\$42 /l:off does not list like /PAGE:66 /LIST:OFF"
run "" prog.pas default.lst /LIST:OFF
cmp -s full.lst default.lst && fail "/PAGE:66 lists like the default page length"
# With LIST OFF the console shows one dot per line.
run "" prog.pas NUL /l:off
grep -qx '\.\.\.\.\.' .out || fail "/l:off shows no progress dots: $(cat .out)"

exit $failed
