#!/usr/bin/env bash
# Runs the real binary on one case folder and compares what it wrote, byte for byte.
#
# A case folder holds:
#   args            one command-line argument per line (may be missing: no arguments)
#   env             optional NAME=value lines added to the environment
#                   (QUILLMARK_THREADS is passed on from the caller's)
#   input/          optional file tree copied to a fresh working folder, the run's cwd;
#                   every file gets the same modification time, 1990-01-02 03:04:06 UTC
#   setup           optional script run in the working folder before the run
#   expected/rc     the exit code
#   expected/stdout, expected/stderr   optional; compared when present
#   expected/files/ optional; each file there is compared with the file of the same
#                   path in the working folder after the run
# "@CASE@" in args and env stands for the working folder's absolute path.
# With QUILLMARK_RECORD=1 the case's expected files are rewritten from this run (rc,
# stdout, stderr, and the files already under expected/files); check them before committing.
set -euo pipefail

binary=$1
[[ $binary == /* ]] || binary=$PWD/$binary
case_dir=$(cd "$2" && pwd)
work=$(mktemp -d)
trap 'chmod -R u+rwx "$work" 2>/dev/null; rm -rf "$work"' EXIT

if [ -d "$case_dir/input" ]; then
  cp -R "$case_dir/input/." "$work/"
  find "$work" -exec touch -h -d '1990-01-02 03:04:06 UTC' {} +
fi

args=()
if [ -f "$case_dir/args" ]; then
  while IFS= read -r line || [ -n "$line" ]; do
    args+=("${line//@CASE@/$work}")
  done <"$case_dir/args"
fi
env_vars=(LC_ALL=C TZ=UTC SOURCE_DATE_EPOCH=946782245 PATH="$PATH" HOME="$work")
# The thread count the test asks for, when it asks: every count gives the same output.
[ -n "${QUILLMARK_THREADS:-}" ] && env_vars+=(QUILLMARK_THREADS="$QUILLMARK_THREADS")
if [ -f "$case_dir/env" ]; then
  while IFS= read -r line || [ -n "$line" ]; do
    [ -n "$line" ] && env_vars+=("${line//@CASE@/$work}")
  done <"$case_dir/env"
fi

if [ -x "$case_dir/setup" ]; then
  (cd "$work" && env -i "${env_vars[@]}" "$case_dir/setup")
fi

set +e
(cd "$work" && env -i "${env_vars[@]}" "$binary" "${args[@]}" >"$work/.stdout" 2>"$work/.stderr" </dev/null)
rc=$?
set -e

if [ "${QUILLMARK_RECORD:-}" = 1 ]; then
  mkdir -p "$case_dir/expected"
  echo "$rc" >"$case_dir/expected/rc"
  cp "$work/.stdout" "$case_dir/expected/stdout"
  cp "$work/.stderr" "$case_dir/expected/stderr"
  if [ -d "$case_dir/expected/files" ]; then
    while IFS= read -r -d '' expected; do
      relative=${expected#"$case_dir/expected/files/"}
      [ -f "$work/$relative" ] && cp "$work/$relative" "$expected"
    done < <(find "$case_dir/expected/files" -type f -print0)
  fi
  exit 0
fi

failed=0
expected_rc=$(cat "$case_dir/expected/rc")
if [ "$rc" != "$expected_rc" ]; then
  echo "exit code: expected $expected_rc, got $rc"
  failed=1
fi
for stream in stdout stderr; do
  if [ -f "$case_dir/expected/$stream" ] && ! cmp -s "$case_dir/expected/$stream" "$work/.$stream"; then
    echo "$stream differs:"
    diff <(cat -A "$case_dir/expected/$stream") <(cat -A "$work/.$stream") | head -40 || true
    failed=1
  fi
done
if [ -d "$case_dir/expected/files" ]; then
  while IFS= read -r -d '' expected; do
    relative=${expected#"$case_dir/expected/files/"}
    if [ ! -f "$work/$relative" ]; then
      echo "missing output file: $relative"
      failed=1
    elif ! cmp -s "$expected" "$work/$relative"; then
      echo "$relative differs:"
      diff <(cat -A "$expected") <(cat -A "$work/$relative") | head -40 || true
      failed=1
    fi
  done < <(find "$case_dir/expected/files" -type f -print0)
fi
exit $failed
