# Sourced by the tests that run the binary on a real terminal: a tmux server of their own in a
# fresh work folder ($work), reached through tmux_, with no status line, gone at the end.
# Skips the test where tmux is not installed. Sets $binary to the absolute path of $1.
binary=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
if ! command -v tmux >/dev/null; then
  echo "SKIP: tmux is not installed (make test installs it)"
  exit 0
fi

work=$(mktemp -d)
socket="$work/tmux.sock"
tmux_() { tmux -S "$socket" -f "$work/tmux.conf" "$@"; }
trap 'tmux_ kill-server >/dev/null 2>&1 || true; rm -rf "$work"' EXIT
echo "set -g status off" >"$work/tmux.conf"
