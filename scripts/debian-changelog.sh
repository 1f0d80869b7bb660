#!/usr/bin/env bash
# Writes CHANGELOG.md as a changelog in Debian's format, which dpkg and lintian read:
# each "## VERSION (YYYY-MM-DD)" heading starts an entry, each "- " item is a "  * " line.
# Usage: debian-changelog.sh CHANGELOG.md OUTPUT PACKAGE "NAME <ADDRESS>"
set -euo pipefail
markdown=$1 output=$2 package=$3 maintainer=$4

{
  entry_date=""
  while IFS= read -r line || [ -n "$line" ]; do
    if [[ $line =~ ^'## '([^ ]+)' ('([0-9]{4}-[0-9]{2}-[0-9]{2})')'$ ]]; then
      [ -n "$entry_date" ] && printf '\n -- %s  %s\n\n' "$maintainer" "$entry_date"
      entry_date=$(LC_ALL=C date -u -R -d "${BASH_REMATCH[2]}")
      printf '%s (%s) unstable; urgency=medium\n\n' "$package" "${BASH_REMATCH[1]}"
    elif [ -z "$entry_date" ] || [ -z "$line" ]; then
      continue # the title and the words before the first version belong to no entry
    elif [[ $line =~ ^'- '(.*)$ ]]; then
      printf '  * %s\n' "${BASH_REMATCH[1]}"
    elif [[ $line =~ ^'  '+(.*)$ ]]; then
      printf '    %s\n' "${BASH_REMATCH[1]}"
    else
      echo "$markdown: a version holds only '- ' items, not: $line" >&2
      exit 1
    fi
  done <"$markdown"
  if [ -z "$entry_date" ]; then
    echo "$markdown: no '## VERSION (YYYY-MM-DD)' heading" >&2
    exit 1
  fi
  printf '\n -- %s  %s\n' "$maintainer" "$entry_date"
} >"$output.new"
mv "$output.new" "$output"
