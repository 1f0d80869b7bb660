#!/usr/bin/env bash
# Builds the fuzz targets (src/**/*_fuzz.cpp) with clang's libFuzzer, AddressSanitizer and
# UndefinedBehaviorSanitizer, and runs each for a bounded time on a seed corpus made from
# the end-to-end fixtures and the examples. Fails when a target finds a crash, a leak, a
# timeout or undefined behaviour; the input that did it is kept under
# <build>/fuzz/<target>/crashes/ and fails every later run until it is fixed and removed.
# The corpus each target grows is kept in <build>/fuzz/<target>/corpus/ for the next run.
#
#   FUZZ_SECONDS    run time of each target (default 60)
#   FUZZ_JOBS       worker processes per target (default 1)
#   FUZZ_TARGETS    the targets to run (default: all)
#   FUZZ_BUILD_DIR  build folder (default build-fuzz)
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=${FUZZ_BUILD_DIR:-$root/build-fuzz}
seconds=${FUZZ_SECONDS:-60}
jobs=${FUZZ_JOBS:-1}

# clang and its libFuzzer runtime, installed like the build's other packages when missing.
"$root/scripts/ensure-deps.sh" fuzz clang libclang-rt-dev
if ! command -v clang++ >/dev/null; then
  echo "fuzz: clang++ is needed (Debian package clang)" >&2
  exit 1
fi

targets=${FUZZ_TARGETS:-$(find "$root/src" -name '*_fuzz.cpp' -printf '%f\n' | sed 's/\.cpp$//' | sort)}
CXX=clang++ cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUILLMARK_FUZZ=ON \
  >/dev/null
# shellcheck disable=SC2086
cmake --build "$build" -j "$(nproc 2>/dev/null || echo 2)" --target $targets

separator=$'\n%%\n'

# Seeds of the whole run: every fixture source alone, a main file with both include files,
# and each case's options as the settings part.
seed_run() {
  local seeds=$1 n=0 file case_dir options
  while IFS= read -r -d '' file; do
    n=$((n + 1))
    cp "$file" "$seeds/file$n"
  done < <(find "$root/tests/e2e/cases" "$root/examples" -type f \
    \( -iname '*.pas' -o -iname '*.inc' \) -size -64k -print0 2>/dev/null)
  for case_dir in "$root"/tests/e2e/cases/*/; do
    [ -f "$case_dir/args" ] || continue
    options=$(grep '^/' "$case_dir/args" || true)
    [ -n "$options" ] || continue
    n=$((n + 1))
    printf 'program p;\n{$I A}\nvar x: integer;\nbegin x := 1 end.\n%s' \
      "$separator$separator$separator" >"$seeds/options$n"
    printf '\n\n%s\n' "$options" >>"$seeds/options$n"
  done
  {
    printf 'program main; {$I A} (*$I LIB\\B.INC*)\r\n'
    printf "const s = 'it''s'; h = \$1F; (* open\r{\$I MAIN} begin end.\x1a"
    printf '%s' "$separator"
    printf 'procedure A; begin end;'
    printf '%s' "$separator"
    printf 'var b: (* x *) integer; { y'
    printf '%s' "$separator"
    printf '/L:ON\n4000\n/W:60/P:20/N:OFF'
  } >"$seeds/includes"
}

# Seeds of the tokenizer: every fixture source, and lines that go on into the next.
seed_sources() {
  local seeds=$1 n=0 file
  while IFS= read -r -d '' file; do
    n=$((n + 1))
    cp "$file" "$seeds/source$n"
  done < <(find "$root/tests/e2e/cases" "$root/examples" -type f \
    \( -iname '*.pas' -o -iname '*.inc' \) -size -64k -print0 2>/dev/null)
  printf "x := 'a''\r\nb' (* c *\r\n) d *) {\r\n} \$1F e1 (\r\n*\x1a f" >"$seeds/lines"
}

# Seeds of the option parser: the first line is an environment value, the rest arguments.
seed_options() {
  local seeds=$1 n=0 case_dir
  for case_dir in "$root"/tests/e2e/cases/*/; do
    n=$((n + 1))
    {
      if [ -f "$case_dir/env" ]; then sed -n 's/^QUILLMARK=//p' "$case_dir/env" | head -1; fi
      echo
      if [ -f "$case_dir/args" ]; then cat "$case_dir/args"; fi
    } >"$seeds/case$n"
  done
  printf '/PAGE:$42/l:off\nPROG/W:100\n--\n/lib/x\n' >"$seeds/mixed"
  printf ' /D: hplaser /V:1\nsrc/unit.pas\nout.lst\n/X\n' >"$seeds/paths"
}

# Seeds of the help viewer: the shipped help file, with keys after it.
seed_help() {
  local seeds=$1
  [ -f "$root/data/quillmark.hlp" ] && cp "$root/data/quillmark.hlp" "$seeds/help"
  printf 'Page one\r\nline\x0c\r\nPage two\n' >"$seeds/small"
}

dictionary() {
  cat <<'EOF'
"{$I"
"{$i"
"(*$I"
"*)"
"}"
"'"
"\x0a%%\x0a"
"\x0d\x0a"
"\x1a"
"\x09"
"\x0c"
"$"
"A.PAS"
"LIB\\B.INC"
"MAIN"
"/I:ON"
"/L:OFF"
"/X:OFF"
"/N:OFF"
"/C:OFF"
"/PAGE:"
"/WIDTH:"
"/SPACING:"
"/VERSION:"
"/DEVICE:"
"HPLASER"
"NUL"
"CON"
"-"
"--"
"PROG.PAS"
"lib/"
"$7FFFFFFF"
"-2147483648"
"\x00\x48"
"\x00\x50"
"\x00\x49"
"\x00\x51"
"\x1b"
EOF
}

failed=0
for target in $targets; do
  work=$build/fuzz/$target
  rm -rf "$work/seeds"
  mkdir -p "$work/seeds" "$work/corpus" "$work/crashes"
  case $target in
    run_fuzz) seed_run "$work/seeds" ;;
    option_parser_fuzz) seed_options "$work/seeds" ;;
    help_fuzz) seed_help "$work/seeds" ;;
    tokenizer_fuzz) seed_sources "$work/seeds" ;;
  esac
  dictionary >"$work/dict"
  echo "fuzz: $target for ${seconds}s"
  parallel=
  [ "$jobs" -gt 1 ] && parallel=-fork=$jobs
  status=0
  # shellcheck disable=SC2086
  (cd "$work" && "$build/$target" -max_total_time="$seconds" -timeout=20 -rss_limit_mb=2560 \
    -max_len=65536 -dict="$work/dict" -artifact_prefix="$work/crashes/" \
    $parallel -print_final_stats=1 "$work/corpus" "$work/seeds" \
    >"$work/log" 2>&1) || status=$?
  # The last progress line: inputs tried so far, coverage, and (forked) findings.
  grep -E '^#[0-9]+' "$work/log" | tail -1 | sed "s/^/fuzz: $target: /" || true
  if [ "$status" != 0 ] || compgen -G "$work/crashes/*" >/dev/null; then
    echo "fuzz: $target FAILED (status $status); see $work/log and $work/crashes/" >&2
    grep -A30 -E '^==[0-9]+==ERROR|runtime error|^SUMMARY' "$work/log" | head -60 >&2 || true
    failed=1
  fi
done
exit $failed
