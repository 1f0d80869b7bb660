#!/usr/bin/env bash
# Installing into a fresh prefix gives the binary, the help pages, the compressed manual
# page, the copyright and the changelog, and the installed binary finds its help pages there.
set -euo pipefail
binary=$1
build=$(cd "$(dirname "$binary")" && pwd)
root=$(cd "$(dirname "$0")/../.." && pwd)
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
failed=0
fail() { echo "FAIL: $*"; failed=1; }

cmake --install "$build" --prefix "$prefix" >/dev/null
for file in bin/quillmark share/quillmark/quillmark.hlp share/man/man1/quillmark.1.gz \
  share/doc/quillmark/copyright share/doc/quillmark/changelog.gz; do
  [ -f "$prefix/$file" ] || fail "$file is not installed"
done
[ -x "$prefix/bin/quillmark" ] || fail "bin/quillmark is not executable"
cmp -s "$root/data/quillmark.hlp" "$prefix/share/quillmark/quillmark.hlp" ||
  fail "the installed help file is not the shipped one"

first_page=$(
  printf 'Quillmark, Version 1.1\nSource listing and cross-reference for Pascal programs.\n\n'
  tr -d '\002' <"$root/data/quillmark.hlp" | sed -n 1,7p
)
shown=$(cd / && env -u HELPDIR LC_ALL=C "$prefix/bin/quillmark" --help | head || true)
[ "$shown" = "$first_page" ] || fail "--help | head shows:"$'\n'"$shown"

set +e
env -u HELPDIR LC_ALL=C "$prefix/bin/quillmark" --help >"$prefix/help.txt" 2>&1
rc=$?
set -e
[ "$rc" = 0 ] || fail "--help exits with $rc"
grep -q '^Exit codes' "$prefix/help.txt" || fail "the installed help text is not complete"
exit $failed
