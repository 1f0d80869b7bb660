#!/usr/bin/env bash
# Which Debian packages each use of the project asks for: make demo only the build's, so a
# user who is not root can build and try it with the build's packages alone; make test also
# the tools the tests run. dpkg-query, id and apt-get are stand-ins on PATH here: nothing is
# installed.
# Usage: ensure_deps_test.sh <quillmark binary> (not used)
set -uo pipefail

root=$(cd "$(dirname "$0")/../.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0
fail() {
  echo "FAIL: $*"
  failed=1
}

# dpkg-query reports as installed the packages listed in $work/installed; id -u gives
# $work/uid; apt-get notes its arguments in $work/apt.
mkdir "$work/bin"
cat >"$work/bin/dpkg-query" <<EOF
#!/usr/bin/env bash
grep -qx -- "\${@: -1}" "$work/installed" && printf 'install ok installed'
EOF
printf '#!/bin/sh\ncat "%s/uid"\n' "$work" >"$work/bin/id"
printf '#!/bin/sh\necho "$*" >>"%s/apt"\n' "$work" >"$work/bin/apt-get"
chmod +x "$work/bin/"*

build_packages="g++ cmake make libncurses-dev"
# ensure <uid> <installed packages> <arguments...>: runs the script; leaves its exit code in
# $rc, its output in $out and what apt-get was asked in $apt.
ensure() {
  echo "$1" >"$work/uid"
  tr ' ' '\n' <<<"$2" >"$work/installed"
  rm -f "$work/apt"
  shift 2
  out=$(PATH="$work/bin:$PATH" "$root/scripts/ensure-deps.sh" "$@" 2>&1)
  rc=$?
  apt=$(cat "$work/apt" 2>/dev/null)
}

# The build's packages are all a user who is not root needs for the build.
ensure 1000 "$build_packages" build
[ "$rc" = 0 ] && [ -z "$out" ] || fail "build with the build's packages: exit $rc: $out"

# A missing build package is named with the command that installs it.
ensure 1000 "g++ make libncurses-dev" build
[ "$rc" = 1 ] || fail "build without cmake: exit $rc"
grep -qx "Missing Debian packages for the build: cmake" <<<"$out" &&
  grep -qx "Install them with: sudo apt-get install cmake" <<<"$out" ||
  fail "build without cmake said: $out"

# The tests need more, and say which.
ensure 1000 "$build_packages libgtest-dev tmux" test
[ "$rc" = 1 ] || fail "tests without their tools: exit $rc"
grep -q "^Missing Debian packages for the tests: .*chromium" <<<"$out" &&
  ! grep -q "libgtest-dev\|cmake" <<<"$out" || fail "tests without their tools said: $out"

# As root the missing packages are installed, and the script says which.
ensure 0 "$build_packages" build lintian
[ "$rc" = 0 ] || fail "root: exit $rc"
grep -qx "Installing the missing Debian packages for the build: lintian" <<<"$out" ||
  fail "root said: $out"
grep -q "install -y -qq lintian" <<<"$apt" || fail "root: apt-get was asked: $apt"

ensure 1000 "" nonsense
[ "$rc" = 2 ] && grep -q "^Usage:" <<<"$out" || fail "an unknown use: exit $rc: $out"

# make demo asks for the build's packages alone; make test for the tests' too.
# (Read whole first: grep -q would close the pipe on make, which pipefail takes for a fault.)
for target in demo build install; do
  commands=$(make -n -C "$root" "$target" 2>/dev/null)
  grep -q "ensure-deps.sh build" <<<"$commands" ||
    fail "make $target does not ask for the build's packages"
  grep -q "ensure-deps.sh test" <<<"$commands" && fail "make $target asks for the tests' packages"
done
commands=$(make -n -C "$root" test 2>/dev/null)
grep -q "ensure-deps.sh test" <<<"$commands" || fail "make test does not ask for the tests' packages"

[ "$failed" = 0 ] && echo "packages for each use: ok"
exit $failed
