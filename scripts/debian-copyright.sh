#!/usr/bin/env bash
# Writes LICENSE (the MIT text, which Debian calls Expat) as a machine-readable Debian
# copyright file.
# Usage: debian-copyright.sh LICENSE OUTPUT NAME "CONTACT <ADDRESS>"
set -euo pipefail
license=$1 output=$2 name=$3 contact=$4

holder=$(sed -n 's/^Copyright (c) //p' "$license")
if [ -z "$holder" ]; then
  echo "$license: no 'Copyright (c) YEAR HOLDER' line" >&2
  exit 1
fi
{
  printf 'Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/\n'
  printf 'Upstream-Name: %s\nUpstream-Contact: %s\n\n' "$name" "$contact"
  printf 'Files: *\nCopyright: %s\nLicense: Expat\n' "$holder"
  # The permission text after the copyright line; a blank line is " ." in a field.
  sed -n '/^Copyright (c) /,$p' "$license" | sed '1d' | sed '/./,$!d' |
    sed 's/^$/./; s/^/ /'
} >"$output.new"
mv "$output.new" "$output"
