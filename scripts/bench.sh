#!/usr/bin/env bash
# Measures Quillmark against the tools a user might pick instead, on the same inputs in the
# same run: runs alternate between the tools, several times each, and the table shows the
# medians. Inputs are made in bench-data/ when missing.
#
#   QUILLMARK_BIN     the binary to measure (default build/quillmark)
#   QUILLMARK_BASELINE  an older build to measure beside it: each of Quillmark's rows gets
#                     the baseline's rows (default threads and one thread), run in the same
#                     alternation, and the targets compare each with its like
#   BENCH_DATA        where inputs and outputs go (default bench-data/)
#   BENCH_RUNS        runs of each tool on inputs 1, 2 and 4 (default 5)
#   BENCH_RUNS_LARGE  runs of each tool on the large input 3 (default 3)
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
bin=${QUILLMARK_BIN:-$root/build/quillmark}
data=${BENCH_DATA:-$root/bench-data}
runs=${BENCH_RUNS:-5}
runs_large=${BENCH_RUNS_LARGE:-3}
fpc_root=/usr/share/fpcsrc

baseline=${QUILLMARK_BASELINE:-}

case $bin in /*) ;; *) bin=$PWD/$bin ;; esac
[ -x "$bin" ] || { echo "bench: no binary at $bin (run make build first)" >&2; exit 1; }
if [ -n "$baseline" ]; then
  case $baseline in /*) ;; *) baseline=$PWD/$baseline ;; esac
  [ -x "$baseline" ] || { echo "bench: no baseline binary at $baseline" >&2; exit 1; }
fi

# The peers and the meter are Debian packages; ensure-deps installs them as root or names them.
need=()
[ -x /usr/bin/time ] || need+=(time)
command -v pr >/dev/null || need+=(coreutils)
command -v ctags >/dev/null || need+=(universal-ctags)
command -v python3 >/dev/null || need+=(python3)
[ ${#need[@]} -eq 0 ] || "$root/scripts/ensure-deps.sh" bench "${need[@]}"

# Every run of Quillmark uses its built-in settings and the default symbol-table budget.
unset QUILLMARK QUILLMARK_MEMORY
export LC_ALL=C TZ=UTC

# ---- inputs ------------------------------------------------------------------------------
generator=$root/scripts/bench_inputs.py
mkdir -p "$data"
make_input() {  # make_input <target> <generator arguments...>: builds aside, then moves in
  local target=$1
  shift
  [ -e "$target" ] && return 0
  echo "bench: making $target" >&2
  rm -rf "$target.part"
  python3 "$generator" "$1" "$target.part" "${@:2}"
  mv "$target.part" "$target"
}
make_input "$data/tree" tree
make_input "$data/names" names
make_input "$data/many.pas" many
have_fpc=false
if [ -d "$fpc_root" ]; then
  make_input "$data/fpcsrc.pas" concat "$fpc_root"
  have_fpc=true
fi
out=$data/out
mkdir -p "$out"
# cached_listing <dir> <name> <main file> <options...>: the listing, written once through standard
# output, which keeps it in memory: "cat listing > file" then measures writing alone, as a
# listing file is let go from memory while it is written.
cached_listing() {
  (cd "$1" && "$bin" "$3" - "${@:4}" >"$out/$2" 2>/dev/null)
}

# ---- measuring ---------------------------------------------------------------------------
declare -A times memory
# run_one <key> <dir> <command...>: one timed run, wall time and peak memory noted under key.
run_one() {
  local key=$1 dir=$2
  shift 2
  local start end
  start=$EPOCHREALTIME
  (cd "$dir" && /usr/bin/time -v -o "$out/time.txt" "$@" >/dev/null 2>&1) || {
    echo "bench: failed: $*" >&2
    exit 1
  }
  end=$EPOCHREALTIME
  times[$key]+="$(awk -v a="$start" -v b="$end" 'BEGIN { printf "%.4f", b - a }') "
  memory[$key]+="$(awk -F': ' '/Maximum resident set size/ { print $2 }' "$out/time.txt") "
}
median() {  # median of the numbers in $1
  tr ' ' '\n' <<<"$1" | grep . | sort -g |
    awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}
# Rows of one input: "key|label|command", run in alternation, `count` times each.
run_rows() {
  local dir=$1 count=$2 round row key
  shift 2
  for ((round = 1; round <= count; round++)); do
    for row in "$@"; do
      key=${row%%|*}
      local command=${row##*|}
      run_one "$key" "$dir" bash -c "$command"
    done
  done
}
# print_table <title> <lines> <bytes> <reference key> <rows...>
print_table() {
  local title=$1 lines=$2 bytes=$3 reference=$4 row key label
  shift 4
  local ref_time
  ref_time=$(median "${times[$reference]}")
  printf '\n%s: %s lines, %.1f MB\n' "$title" "$lines" "$(awk -v b="$bytes" 'BEGIN { print b / 1e6 }')"
  printf '  %-54s %9s %9s %14s %10s\n' "run" "median s" "x $reference" "lines/s" "peak MB"
  for row in "$@"; do
    key=${row%%|*}
    label=${row#*|}
    label=${label%%|*}
    local t m
    t=$(median "${times[$key]}")
    m=$(median "${memory[$key]}")
    awk -v l="$label" -v t="$t" -v r="$ref_time" -v n="$lines" -v m="$m" 'BEGIN {
      printf "  %-54s %9.3f %9.2f %14.0f %10.1f\n", l, t, t / r, n / t, m / 1024 }'
  done
}
# quillmark_rows <key> <label> <command>: the row of a run of Quillmark ("@BIN@" in the command
# stands for the binary) with the default number of threads, the same run on one thread, and,
# with a baseline, the baseline's two runs right after them.
quillmark_rows() {
  local key=$1 label=$2 command=$3
  printf '%s\n' "$key|$label|${command//@BIN@/$bin}"
  printf '%s\n' "${key}t|$label, 1 thread|export QUILLMARK_THREADS=1; ${command//@BIN@/$bin}"
  if [ -n "$baseline" ]; then
    printf '%s\n' "${key}b|$label, baseline|${command//@BIN@/$baseline}"
    printf '%s\n' "${key}bt|$label, baseline, 1 thread|export QUILLMARK_THREADS=1; ${command//@BIN@/$baseline}"
  fi
}
# html_row <key> <label> <command>: a run of this build alone, for what an older build lacks
# (the HTML listing).
html_row() {
  printf '%s\n' "$1|$2|${3//@BIN@/$bin}"
  printf '%s\n' "${1}t|$2, 1 thread|export QUILLMARK_THREADS=1; ${3//@BIN@/$bin}"
}
# against_text <text> <html key> <text key>: the HTML run at most twice the text run.
against_text() {
  target "$1: HTML listing / text listing" "$(ratio "$2" "$3")" 2.0
}
verdicts=()
# target <text> <value> <limit>: notes whether value <= limit
target() {
  local verdict
  verdict=$(awk -v v="$2" -v l="$3" 'BEGIN { print (v <= l) ? "holds" : "MISSED" }')
  verdicts+=("$(printf '  %-6s %s: %.2f (limit %s)' "$verdict" "$1" "$2" "$3")")
}
ratio() { awk -v a="$(median "${times[$1]}")" -v b="$(median "${times[$2]}")" 'BEGIN { print a / b }'; }
# against_baseline <text> <key...>: this build's time over the baseline's, for each run, with
# the default number of threads and with one, each against the baseline's run alike.
against_baseline() {
  local text=$1 key
  shift
  [ -n "$baseline" ] || return 0
  for key in "$@"; do
    target "$text, ${labels[$key]}: this build / baseline" "$(ratio "$key" "${key}b")" 1.05
    target "$text, ${labels[$key]}: this build on 1 thread / baseline on 1 thread" \
      "$(ratio "${key}t" "${key}bt")" 1.05
  done
}
declare -A labels

# The default number of threads: the processors the run may use, at most 8.
cores=$(nproc)
default_threads=$((cores < 8 ? cores : 8))
echo "Quillmark benchmark: $bin"
echo "threads: $default_threads by default ($cores processors), and 1 in the rows that say so"
[ -z "$baseline" ] || echo "baseline beside it: $baseline"
echo "runs: $runs on inputs 1, 2 and 4, $runs_large on input 3; medians of alternating runs"

# ---- input 1: the generated source tree ----------------------------------------------------
tree_files="main.pas $(cd "$data/tree" && ls part*.inc | tr '\n' ' ')"
tree_lines=$(cd "$data/tree" && cat $tree_files | wc -l)
tree_bytes=$(cd "$data/tree" && cat $tree_files | wc -c)
mapfile -t rows1 < <(
  quillmark_rows q1 "quillmark /I:ON (listing and report)" "'@BIN@' main.pas '$out/tree.lst' /I:ON"
  echo "pr1|pr -n -l 66 -w 116|pr -n -l 66 -w 116 $tree_files > '$out/tree.pr'"
  quillmark_rows x1 "quillmark /I:ON /L:OFF (report alone)" \
    "'@BIN@' main.pas '$out/tree-xref.lst' /I:ON /L:OFF"
  html_row w1 "quillmark /I:ON /D:HTML (HTML listing and report)" \
    "'@BIN@' main.pas '$out/tree.html' /I:ON /D:HTML"
  echo "c1|ctags -x --language-force=Pascal|ctags -x --language-force=Pascal $tree_files > '$out/tree.tags'"
  echo "in1|cat input > file|cat $tree_files > '$out/copy-in'"
  echo "out1|cat listing > file|cat '$out/tree-cached.lst' > '$out/copy-out'"
)
echo "input 1 ..." >&2
cached_listing "$data/tree" tree-cached.lst main.pas /I:ON
run_rows "$data/tree" "$runs" "${rows1[@]}"
print_table "Input 1, generated tree (main file + 40 include files)" "$tree_lines" "$tree_bytes" pr1 \
  "${rows1[@]}"
target "input 1: full run / pr -n" "$(ratio q1 pr1)" 0.5
target "input 1: report alone / pr -n" "$(ratio x1 pr1)" 0.3
against_text "input 1" w1 q1
labels=([q1]="full run" [x1]="report alone")
against_baseline "input 1" q1 x1

# ---- input 2: distinct names, sorted and shuffled -------------------------------------------
names_lines=$(wc -l <"$data/names/sorted.pas")
names_bytes=$(wc -c <"$data/names/sorted.pas")
mapfile -t rows2 < <(
  quillmark_rows s2 "quillmark, names first met sorted" "'@BIN@' sorted.pas '$out/sorted.lst'"
  quillmark_rows h2 "quillmark, the same names shuffled" "'@BIN@' shuffled.pas '$out/shuffled.lst'"
  html_row ws2 "quillmark /D:HTML, names first met sorted" \
    "'@BIN@' sorted.pas '$out/sorted.html' /D:HTML"
  html_row wh2 "quillmark /D:HTML, the same names shuffled" \
    "'@BIN@' shuffled.pas '$out/shuffled.html' /D:HTML"
)
echo "input 2 ..." >&2
run_rows "$data/names" "$runs" "${rows2[@]}"
print_table "Input 2, 1,000,000 distinct names" "$names_lines" "$names_bytes" h2 "${rows2[@]}"
target "input 2: sorted / shuffled" "$(ratio s2 h2)" 1.5
against_text "input 2, sorted" ws2 s2
against_text "input 2, shuffled" wh2 h2
labels=([s2]="sorted" [h2]="shuffled")
against_baseline "input 2" s2 h2

# ---- input 3: the Free Pascal sources in one file -------------------------------------------
if $have_fpc; then
  fpc_lines=$(wc -l <"$data/fpcsrc.pas")
  fpc_bytes=$(wc -c <"$data/fpcsrc.pas")
  mapfile -t rows3 < <(
    quillmark_rows q3 "quillmark /I:ON (listing and report)" \
      "'@BIN@' fpcsrc.pas '$out/fpcsrc.lst' /I:ON"
    echo "pr3|pr -n -l 66 -w 116|pr -n -l 66 -w 116 fpcsrc.pas > '$out/fpcsrc.pr'"
    quillmark_rows x3 "quillmark /I:ON /L:OFF (report alone)" \
      "'@BIN@' fpcsrc.pas '$out/fpcsrc-xref.lst' /I:ON /L:OFF"
    html_row w3 "quillmark /I:ON /D:HTML (HTML listing and report)" \
      "'@BIN@' fpcsrc.pas '$out/fpcsrc.html' /I:ON /D:HTML"
    echo "c3|ctags -x --language-force=Pascal|ctags -x --language-force=Pascal fpcsrc.pas > '$out/fpcsrc.tags'"
    echo "in3|cat input > file|cat fpcsrc.pas > '$out/copy-in'"
    echo "out3|cat listing > file|cat '$out/fpcsrc-cached.lst' > '$out/copy-out'"
    if command -v taskset >/dev/null && [ "$(nproc)" -ge 2 ]; then
      echo "two2|quillmark /I:ON on 2 processors, 2 threads|QUILLMARK_THREADS=2 taskset -c 0,1 '$bin' fpcsrc.pas '$out/fpcsrc-2.lst' /I:ON"
      echo "two1|quillmark /I:ON on 2 processors, 1 thread|QUILLMARK_THREADS=1 taskset -c 0,1 '$bin' fpcsrc.pas '$out/fpcsrc-2.lst' /I:ON"
    fi
  )
  echo "input 3 ..." >&2
  cached_listing "$data" fpcsrc-cached.lst fpcsrc.pas /I:ON
  run_rows "$data" "$runs_large" "${rows3[@]}"
  print_table "Input 3, $fpc_root concatenated" "$fpc_lines" "$fpc_bytes" pr3 "${rows3[@]}"
  target "input 3: full run / pr -n" "$(ratio q3 pr3)" 0.35
  target "input 3: report alone / pr -n" "$(ratio x3 pr3)" 0.2
  io_floor=$(awk -v a="$(median "${times[in3]}")" -v b="$(median "${times[out3]}")" \
    'BEGIN { print a + b }')
  target "input 3: full run / (cat input + cat listing)" \
    "$(awk -v q="$(median "${times[q3]}")" -v f="$io_floor" 'BEGIN { print q / f }')" 2.0
  against_text "input 3" w3 q3
  peak=$(awk -v m="$(median "${memory[q3]}")" -v b="$fpc_bytes" 'BEGIN { print m * 1024 / b }')
  target "input 3: peak memory / input size" "$peak" 0.5
  if [ -n "${times[two2]:-}" ]; then
    target "input 3 on 2 processors: 2 threads / 1 thread" "$(ratio two2 two1)" 1.0
  fi
  labels=([q3]="full run" [x3]="report alone")
  against_baseline "input 3" q3 x3
else
  echo
  echo "Input 3 skipped: $fpc_root is missing (Debian package fpc-source)."
fi

# ---- input 4: the Free Pascal compiler's main program with its include files ------------------
pp_dir=$(ls -d "$fpc_root"/*/compiler 2>/dev/null | head -1 || true)
if [ -n "$pp_dir" ] && [ -f "$pp_dir/pp.pas" ]; then
  # The lines and bytes of pp.pas and of the include files that the run reads with it.
  pp_lines=$(cd "$pp_dir" && "$bin" pp.pas NUL /I:ON 2>/dev/null | awk '/lines read/ { print $1 }')
  pp_bytes=$(cd "$pp_dir" && "$bin" pp.pas - /I:ON /X:OFF /N:OFF /D:NUL 2>/dev/null | wc -c)
  mapfile -t rows4 < <(
    # A small input: twenty runs in a row make one measure.
    quillmark_rows q4 "quillmark pp.pas /I:ON (listing and report), 20 times" \
      "for i in {1..20}; do '@BIN@' pp.pas '$out/pp.lst' /I:ON; done"
    html_row w4 "quillmark pp.pas /I:ON /D:HTML, 20 times" \
      "for i in {1..20}; do '@BIN@' pp.pas '$out/pp.html' /I:ON /D:HTML; done"
  )
  echo "input 4 ..." >&2
  run_rows "$pp_dir" "$runs" "${rows4[@]}"
  print_table "Input 4, $pp_dir/pp.pas and its include files, 20 runs" "$((20 * pp_lines))" \
    "$((20 * pp_bytes))" q4 \
    "${rows4[@]}"
  against_text "input 4" w4 q4
  labels=([q4]="pp.pas")
  against_baseline "input 4" q4
else
  echo
  echo "Input 4 skipped: no compiler/pp.pas under $fpc_root (Debian package fpc-source)."
fi
# ---- input 5: ten million distinct names, the symbol table at full size ----------------------
many_lines=$(wc -l <"$data/many.pas")
many_bytes=$(wc -c <"$data/many.pas")
mapfile -t rows5 < <(
  quillmark_rows m5 "quillmark /L:OFF (report alone)" "'@BIN@' many.pas '$out/many.lst' /L:OFF"
)
echo "input 5 ..." >&2
run_rows "$data" "$runs_large" "${rows5[@]}"
print_table "Input 5, 10,000,000 distinct names" "$many_lines" "$many_bytes" m5 "${rows5[@]}"
# What the budget counts against what the run takes at its peak.
many_used=$(cd "$data" && "$bin" many.pas NUL /L:OFF 2>/dev/null | awk '/bytes used/ { print $1 }')
echo "  bytes used, as the run counts them: $many_used"
for pair in "m5|default threads" "m5t|1 thread"; do
  key=${pair%%|*}
  target "input 5, ${pair#*|}: peak memory / bytes used" \
    "$(awk -v m="$(median "${memory[$key]}")" -v u="$many_used" 'BEGIN { print m * 1024 / u }')" 1.3
done
labels=([m5]="10,000,000 names")
against_baseline "input 5" m5

rm -f "$out/copy-in" "$out/copy-out" "$out/time.txt" "$out"/*.html "$out"/*-cached.lst

echo
echo "Targets:"
printf '%s\n' "${verdicts[@]}"
