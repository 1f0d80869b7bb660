#!/usr/bin/env bash
# The folders under src/ include one another one way only, as ARCHITECTURE.md draws them:
# each folder names the folders it may include, and only platform/ includes the headers of
# the operating system. A new folder must be given its place here and in ARCHITECTURE.md.
set -euo pipefail

root=$(cd "$(dirname "$0")/../.." && pwd)
src=$root/src

declare -A allowed=(
  [base]=""
  [platform]="base"
  [national]="base"
  [printer]="base platform"
  [tokenizer]="base"
  [declarations]="base tokenizer"
  [conditionals]="base tokenizer"
  [settings]="base platform printer tokenizer"
  [source]="base platform tokenizer conditionals"
  [listing]="base platform national conditionals source"
  [xref]="base platform listing tokenizer declarations"
  [help]="base platform"
  [driver]="base platform national printer tokenizer declarations conditionals settings source listing xref help"
)
system_headers='unistd|fcntl|dirent|termios|term|curses|spawn|signal|poll|langinfo|locale|time|errno|sys/[a-z_]+'

failed=0
fail() {
  echo "layers: $*" >&2
  failed=1
}

for dir in "$src"/*/; do
  folder=$(basename "$dir")
  [ -n "${allowed[$folder]+set}" ] || { fail "src/$folder/ has no place in the layers"; continue; }
  grep -q "\`$folder/\`" "$root/ARCHITECTURE.md" || fail "ARCHITECTURE.md does not name $folder/"
  for file in "$dir"*.h "$dir"*.cpp; do
    [ -e "$file" ] || continue
    while IFS= read -r included; do
      [ "$included" = "$folder" ] && continue
      case " ${allowed[$folder]} " in
        *" $included "*) ;;
        *) fail "src/$folder/$(basename "$file") includes $included/, which lies above or beside it" ;;
      esac
    done < <(sed -n 's|^#include "\([a-z_]*\)/.*|\1|p' "$file" | sort -u)
    if [ "$folder" != platform ] && grep -Eq "^#include <($system_headers)\.h>" "$file"; then
      fail "src/$folder/$(basename "$file") includes a header of the operating system"
    fi
  done
done
# Only the entry point and the driver's own units include the driver.
while IFS= read -r file; do
  case $file in "$src"/driver/*) ;; *) fail "${file#"$root"/} includes driver/" ;; esac
done < <(grep -rl '^#include "driver/' "$src" || true)

[ "$failed" = 0 ] && echo "layers: every include goes downward"
exit $failed
