#!/usr/bin/env bash
# The Debian package made from this build folder: its control data (version, computed
# dependencies), its files, the unpacked binary's listing and help pages, and lintian's
# verdict. The package is only unpacked into a temporary folder, never installed.
set -euo pipefail
binary=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
build=$(dirname "$binary")
root=$(cd "$(dirname "$0")/../.." && pwd)
if grep -qE '^QUILLMARK_(SANITIZE|FUZZ):BOOL=ON' "$build/CMakeCache.txt"; then
  echo "SKIP: a sanitizer build is not packaged (the Release build's run of this test is)"
  exit 0
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0
fail() { echo "FAIL: $*"; failed=1; }

version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
deb="$work/out/quillmark_${version}_$(dpkg --print-architecture).deb"
if ! cpack --config "$build/CPackConfig.cmake" -B "$work/out" >"$work/cpack.log" 2>&1 ||
  [ ! -f "$deb" ]; then
  cat "$work/cpack.log"
  echo "FAIL: cpack did not make $(basename "$deb")"
  exit 1
fi

# Control data: the version of the build, dependencies that dpkg-shlibdeps found.
dpkg-deb --info "$deb" >"$work/info"
field() { sed -n "s/^ $1: //p" "$work/info"; }
[ "$(field Version)" = "$version" ] || fail "Version: '$(field Version)', not $version"
depends=$(field Depends)
for library in libc6 libstdc++6 libtinfo6; do
  [[ $depends =~ (^|, )"$library"\ \(\>=\ [^\)]+\) ]] || fail "Depends lacks $library: '$depends'"
done
[ "$(field Section)" = devel ] || fail "Section: '$(field Section)'"
[ -n "$(field Maintainer)" ] || fail "no Maintainer"
[ "$(grep -c '^  [^ ]' "$work/info")" -ge 5 ] || fail "no long description"

# Files: the binary stripped, the help file as shipped, the compressed manual page with
# the version in its title, the copyright and the changelog of this version.
dpkg-deb -x "$deb" "$work/root"
packaged=$work/root/usr/bin/quillmark
doc=$work/root/usr/share/doc/quillmark
[ -x "$packaged" ] || fail "usr/bin/quillmark is missing or not executable"
readelf -S "$packaged" | grep -q '\.symtab' && fail "usr/bin/quillmark is not stripped"
cmp -s "$root/data/quillmark.hlp" "$work/root/usr/share/quillmark/quillmark.hlp" ||
  fail "usr/share/quillmark/quillmark.hlp is not the shipped help file"
manual=$(gzip -dc "$work/root/usr/share/man/man1/quillmark.1.gz") || fail "manual page not gzip"
[ "$(head -n 1 <<<"$manual")" = ".TH QUILLMARK 1 \"\" \"Quillmark $version\" \"User Commands\"" ] ||
  fail "manual page title: $(head -n 1 <<<"$manual")"
[ "$(tail -n +2 <<<"$manual")" = "$(tail -n +2 "$root/data/quillmark.1")" ] ||
  fail "the packaged manual page is not data/quillmark.1"
head -n 1 "$doc/copyright" | grep -q '^Format: https://www.debian.org/doc/packaging-manuals/' ||
  fail "copyright is not in the machine-readable format"
grep -qF ' copies or substantial portions of the Software.' "$doc/copyright" ||
  fail "copyright lacks the license text"
gzip -dc "$doc/changelog.gz" >"$work/changelog" || fail "changelog.gz is not gzip"
[ "$(dpkg-parsechangelog -l "$work/changelog" -S Version)" = "$version" ] ||
  fail "the changelog's newest entry is not version $version"

# The unpacked binary lists the example as the build's binary does, byte for byte.
run() { # binary, arguments...: in examples/, with a fixed clock and no settings
  (cd "$root/examples" &&
    env -i LC_ALL=C TZ=UTC SOURCE_DATE_EPOCH=946782245 PATH="$PATH" "$@")
}
run "$binary" demo.pas "$work/build.lst" /I >"$work/build.out" 2>&1 || fail "build run failed"
run "$packaged" demo.pas "$work/package.lst" /I >"$work/package.out" 2>&1 ||
  fail "the packaged binary's run failed: $(cat "$work/package.out")"
cmp -s "$work/build.lst" "$work/package.lst" || fail "the packaged binary's listing differs"
cmp -s "$work/build.out" "$work/package.out" || fail "the packaged binary's console differs"
[ "$(run "$packaged" --version)" = "Quillmark, Version $version" ] ||
  fail "--version: $(run "$packaged" --version)"

# The help pages, plainly through a pipe, from the packaged help file: the same text as
# the build's binary shows from the source's, and a changed packaged file shows its change.
shown=$(run "$packaged" --help | cat)
[ "$shown" = "$(run env HELPDIR="$root/data" "$binary" --help | cat)" ] ||
  fail "the packaged binary's help text differs:"$'\n'"$(head <<<"$shown")"
grep -q '^Exit codes' <<<"$shown" || fail "the help text is not complete"
LC_ALL=C grep -q $'[\002\033]' <<<"$shown" && fail "control codes in the plain help text"
printf 'Packaged help\r\n' >"$work/root/usr/share/quillmark/quillmark.hlp"
[ "$(run "$packaged" --help | tail -n 1)" = "Packaged help" ] ||
  fail "the help file under usr/share/quillmark is not the one shown"

# lintian: an error, or lintian failing to run, fails the test; other findings are shown.
set +e
lintian --fail-on error --display-info "$deb" >"$work/lintian" 2>&1
rc=$?
set -e
sed 's/^/lintian: /' "$work/lintian"
[ "$rc" = 0 ] && ! grep -q '^E:' "$work/lintian" || fail "lintian exits with $rc or reports errors"
exit $failed
