#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# screenshots.sh [BINDIR] [OUTDIR]: takes the pictures the AppStream data
# shows, of the real game under a private Xvfb: the level menu over a fresh
# board, and a beginner game with dice falling past two rungs. Commit what it
# writes (default: packaging/screenshots/); the home page serves them. BINDIR is
# a build's bin folder: the rungs and the level button are placed from that build's
# tests/windows/wm_tour --layout.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
bindir=${1:-$top/build/bin}
out=${2:-$top/packaging/screenshots}
[ -x "$bindir/hakoron" ] || { echo "no program at $bindir/hakoron (build first)" >&2; exit 1; }
mkdir -p "$out"
source "$top/scripts/lib.sh"
read_layout "$bindir/.."

begin_check "" # nothing of it kept
mkdir -m 700 "$tmp/run"
cp -r "$bindir" "$tmp/bin" # its records stay in the copy

private_xvfb "$tmp"

env -i PATH=/usr/bin:/bin HOME="$tmp" XDG_RUNTIME_DIR="$tmp/run" DISPLAY="$DISPLAY" QT_QPA_PLATFORM=xcb \
  "$tmp/bin/hakoron" >/dev/null 2>&1 &
game=$!
pids+=("$game")

Main='^ハコロン$'
Menu=$'^\xe3\x80\x80$' # U+3000, the level menu's title
wait_window() { wait_for 10 shown "$game" "$1" || fail "no window $1"; }
# shot NAME: the main window's area of the screen (the level menu lies inside it); sets X, Y.
shot() {
  eval "$(xdo getwindowgeometry --shell "$(window "$game" "$Main")")"
  import -window root -crop "${WIDTH}x${HEIGHT}+${X}+${Y}" +repage -strip "$out/$1.png"
  echo "$out/$1.png (${WIDTH}x${HEIGHT})"
}

wait_window "$Main"
wait_window "$Menu"
sleep 0.5
shot level-menu

press "$(window "$game" "$Menu")" menu cmdMod0 # ゲーム(初級)
sleep 0.5
read -r bx by _ <<<"$(control main board)"
main=$(window "$game" "$Main")
# Two rungs, at board points: gap 2 at row 24, gap 4 at row 40.
xdo mousemove --window "$main" $((bx + 100)) $((by + 122)) click 1
xdo mousemove --window "$main" $((bx + 180)) $((by + 202)) click 1
sleep 6
shot game
