#!/usr/bin/env bash
# An installed copy reads its settings from the variable named after its own file name,
# also when a directory on its path holds a "." (as ~/.local/bin does).
# Usage: install_path_test.sh <quillmark binary>
set -uo pipefail

binary=$(realpath "$1")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1
printf 'program Prog;\nbegin\nend.\n' >prog.pas

failed=0
# installed path | environment assignment | whether the listing is off (dots shown)
cases=$(cat <<'TABLE'
home/.local/bin/quillmark|QUILLMARK=/L:OFF|dots
home/.local/bin/quillmark|QUILLMARK_HOME=/L:OFF|no dots
tools.v2/bin/quillmark.bin|QUILLMARK=/L:OFF|dots
home/.local/bin/lister|LISTER=/l:off|dots
home/.local/bin/lister|QUILLMARK=/L:OFF|no dots
TABLE
)
while IFS='|' read -r installed assignment want; do
  mkdir -p "$(dirname "$installed")"
  cp "$binary" "$installed"
  out=$(env -i LC_ALL=C TZ=UTC "$assignment" "$work/$installed" prog.pas NUL 2>&1)
  rc=$?
  got="no dots"
  grep -qx '\.\.\.' <<<"$out" && got=dots
  if [ "$rc" != 0 ] || [ "$got" != "$want" ]; then
    echo "FAIL: $installed with $assignment: exit code $rc, $got, expected $want"
    echo "$out"
    failed=1
  fi
  rm -f "$installed"
done <<<"$cases"
exit $failed
