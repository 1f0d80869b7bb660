#!/usr/bin/env bash
# Installs the Debian packages that one use of the project needs, when missing, and says which.
# As root they are installed with apt-get; otherwise the missing ones are named, with the
# command that installs them, and the script fails.
# Usage: ensure-deps.sh build|test|package|bench|fuzz [more packages]
#   build    what building the program needs (make build, make demo, make install)
#   test     the build's packages and what the tests need (make test)
#   package  the build's packages and what makes the Debian package (make package)
#   bench, fuzz   the build's packages and the ones named after it
set -euo pipefail

# g++, cmake and make build the program; libncurses-dev gives the terminal library (tinfo).
build=(g++ cmake make libncurses-dev)
# libgtest-dev builds the unit tests; tmux records the help pages on a terminal; dpkg-dev
# (dpkg-shlibdeps), file and lintian build and check the Debian package; fpc-source-3.2.2 and
# python3 let a test read the Free Pascal sources and search them; fp-compiler and fp-utils
# (fpc, ppudump) check the declaration marks against the compiler; chromium, tidy and
# poppler-utils (pdfinfo) check the HTML listing in a browser; lazarus-src and
# castle-game-engine-src are real sources whose conditional code is checked.
test=(libgtest-dev tmux dpkg-dev file lintian fpc-source-3.2.2 python3 fp-compiler fp-utils
  chromium tidy poppler-utils lazarus-src castle-game-engine-src)
# dpkg-dev (dpkg-buildflags, dpkg-shlibdeps) and file make the Debian package.
package=(dpkg-dev file)

purpose=${1:-}
shift || true
case $purpose in
  build) packages=("${build[@]}") label="the build" ;;
  test) packages=("${build[@]}" "${test[@]}") label="the tests" ;;
  package) packages=("${build[@]}" "${package[@]}") label="the Debian package" ;;
  bench) packages=("${build[@]}") label="the benchmark" ;;
  fuzz) packages=("${build[@]}") label="the fuzz targets" ;;
  *)
    echo "Usage: $0 build|test|package|bench|fuzz [more packages]" >&2
    exit 2
    ;;
esac
packages+=("$@")

missing=()
for package in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed' ||
    missing+=("$package")
done
[ ${#missing[@]} -eq 0 ] && exit 0

if [ "$(id -u)" -eq 0 ] && command -v apt-get >/dev/null; then
  echo "Installing the missing Debian packages for $label: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq "${missing[@]}"
else
  echo "Missing Debian packages for $label: ${missing[*]}" >&2
  echo "Install them with: sudo apt-get install ${missing[*]}" >&2
  exit 1
fi
