#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# screenshots.sh [BINDIR] [OUTDIR]: takes the pictures the AppStream data
# shows, of the real game under a private Xvfb: the level menu over a fresh
# board, and a beginner game with dice falling past two rungs. Commit what it
# writes (default: packaging/screenshots/); the home page serves them.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
bindir=${1:-$top/build/bin}
out=${2:-$top/packaging/screenshots}
[ -x "$bindir/hakoron" ] || { echo "no program at $bindir/hakoron (build first)" >&2; exit 1; }
mkdir -p "$out"
source "$top/scripts/private-x.sh"

tmp=$(mktemp -d)
pids=()
cleanup() {
  end_started
  rm -rf "$tmp"
}
trap cleanup EXIT
mkdir -m 700 "$tmp/run"
cp -r "$bindir" "$tmp/bin" # its records stay in the copy

private_xvfb "$tmp"

env -i PATH=/usr/bin:/bin HOME="$tmp" XDG_RUNTIME_DIR="$tmp/run" DISPLAY="$DISPLAY" QT_QPA_PLATFORM=xcb \
  "$tmp/bin/hakoron" >/dev/null 2>&1 &
game=$!
pids+=("$game")

window() { xdo search --all --onlyvisible --pid "$game" --name "$1" 2>/dev/null | head -n 1 || true; }
shown() { [ -n "$(window "$1")" ]; }
wait_window() { wait_for 10 shown "$1" || { echo "no window $1" >&2; exit 1; }; }
# shot NAME: the main window's area of the screen (the level menu lies inside it).
shot() {
  eval "$(xdo getwindowgeometry --shell "$(window '^ハコロン$')")"
  import -window root -crop "${WIDTH}x${HEIGHT}+${X}+${Y}" +repage -strip "$out/$1.png"
  echo "$out/$1.png (${WIDTH}x${HEIGHT})"
}

menu=$'^\xe3\x80\x80$' # U+3000, the level menu's title
# The menu draws its own frame: its client area starts 3 px in and 22 px down.
MenuLeft=3 MenuTop=22
wait_window '^ハコロン$'
wait_window "$menu"
sleep 0.5
shot level-menu

xdo mousemove --window "$(window "$menu")" $((MenuLeft + 36 + 76)) $((MenuTop + 57 + 16)) click 1
sleep 0.5
main=$(window '^ハコロン$')
bar=$(($(xdo getwindowgeometry --shell "$main" | sed -n 's/^HEIGHT=//p') - 438)) # the menu bar above the client
# Two rungs (board point (x, y) is client (10 + x, 10 + y)): gap 2 at row 24, gap 4 at row 40.
xdo mousemove --window "$main" $((10 + 100)) $((bar + 10 + 122)) click 1
xdo mousemove --window "$main" $((10 + 180)) $((bar + 10 + 202)) click 1
sleep 6
shot game
