#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need, when missing.
# As root they are installed with apt-get; otherwise the missing ones are named.
set -euo pipefail

# dpkg-dev (dpkg-shlibdeps), file and lintian build and check the Debian package;
# fpc-source-3.2.2 and python3 let a test read the Free Pascal sources and search them;
# fp-compiler and fp-utils (fpc, ppudump) check the declaration marks against the compiler;
# chromium, tidy and poppler-utils (pdfinfo) check the HTML listing in a browser;
# lazarus-src and castle-game-engine-src are real sources whose conditional code is checked.
packages=(g++ cmake make libgtest-dev libncurses-dev tmux dpkg-dev file lintian fpc-source-3.2.2
  python3 fp-compiler fp-utils chromium tidy poppler-utils lazarus-src castle-game-engine-src "$@")
missing=()
for package in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed' ||
    missing+=("$package")
done
[ ${#missing[@]} -eq 0 ] && exit 0

if [ "$(id -u)" -eq 0 ] && command -v apt-get >/dev/null; then
  echo "Installing missing packages: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq "${missing[@]}"
else
  echo "Missing Debian packages: ${missing[*]}" >&2
  echo "Install them with: sudo apt-get install ${missing[*]}" >&2
  exit 1
fi
