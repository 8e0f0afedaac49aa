#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# ci-wayland.sh [BINDIR]: the built program on Qt's Wayland platform under
# weston, each run with a private XDG_RUNTIME_DIR and socket.
#  1. weston's headless backend: the program starts, its app id is the
#     desktop entry's, its title is ハコロン, and it asks for at least its own size.
#  2. weston's X11 backend on a private Xvfb (a headless compositor has no
#     seat, so nothing could click): the level menu, a beginner game whose
#     dice fall, a resize that leaves the window at its own size, a maximise
#     from the title bar's button and one from weston's key that leave it
#     running with the game drawn at its own size and, restored, at its own
#     size again, and ｹﾞ-ﾑ(&G) 終了(&E), after which the program ends with
#     status 0.
# BINDIR is a build's bin folder; the sizes and places of the windows' controls
# come from that build's tests/windows/wm_tour --layout. The screenshots and logs
# stay in build-logs/wayland.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
bindir=${1:-$top/build/bin}
[ -x "$bindir/hakoron" ] || { echo "FAIL: no program at $bindir/hakoron (build first)"; exit 1; }
id=org.example.hakoron
source "$top/scripts/lib.sh"
read_layout "$bindir/.."
# The main window's own size, and the boxes of the colours the windows are found by.
read -r _ _ main_w main_h <<<"$(control main window)"
read -r field_x field_y field_w field_h <<<"$(control main anchor)"
read -r _ _ menu_w menu_h <<<"$(control menu anchor)"
# Qt's own decoration on Wayland, around the window: 3 px at the sides and below, a title bar
# of 30 above, its maximise button's centre 40 px in from its right edge.
Side=3 TitleBar=30 MaximiseIn=40

begin_check wayland # the screenshots and logs stay in build-logs/wayland
not_kept=(bin run-headless run-x11)
shots=$tmp/shots
mkdir -p "$shots"
cp -r "$bindir" "$tmp/bin" # its records stay in the copy

# weston_up NAME [OPTIONS...]: weston on a socket of its own in run-NAME; sets RUNTIME and SOCKET.
weston_up() {
  local name=$1
  shift
  RUNTIME=$tmp/run-$name SOCKET=hakoron-$name
  mkdir -m 700 "$RUNTIME"
  XDG_RUNTIME_DIR=$RUNTIME weston --socket="$SOCKET" --no-config --idle-time=0 --log="$tmp/weston-$name.log" "$@" &
  pids+=($!)
  wait_for 10 test -S "$RUNTIME/$SOCKET" || fail "weston ($name) did not start: $(tail -n 5 "$tmp/weston-$name.log")"
}
# game NAME: the program on Wayland, its protocol traffic in game-NAME.log; sets GAME.
game() {
  env -i PATH=/usr/bin:/bin HOME="$tmp" XDG_RUNTIME_DIR="$RUNTIME" WAYLAND_DISPLAY="$SOCKET" \
    QT_QPA_PLATFORM=wayland WAYLAND_DEBUG=client "$tmp/bin/hakoron" >"$tmp/game-$1.log" 2>&1 &
  GAME=$!
  pids+=("$GAME")
}
sent() { grep -F -- "-> $1" "$tmp/game-$2.log"; }

echo "-- weston, headless"
weston_up headless --backend=headless-backend.so
game headless
# The main window is up once it has answered its first configure with a frame.
wait_for 20 sent 'xdg_toplevel@' headless || fail "no window on Wayland: $(head -n 5 "$tmp/game-headless.log")"
wait_for 20 eval "grep -q 'ack_configure' '$tmp/game-headless.log'" || fail "the window was never configured"
kill -0 "$GAME" 2>/dev/null || fail "the program ended by itself"
sent 'xdg_toplevel@' headless | grep -m1 -F 'set_app_id("'"$id"'")' || fail "the app id is not $id"
title=$(sent 'xdg_toplevel@' headless | grep -m1 'set_title("ハコロン")') || fail "no main window titled ハコロン"
main=${title%%.set_title*}
main=${main##* }
min=$(sent "$main.set_min_size" headless | tail -n 1 | sed 's/.*(\(.*\))/\1/')
max=$(sent "$main.set_max_size" headless | tail -n 1 | sed 's/.*(\(.*\))/\1/')
echo "main window $main: min ($min), max ($max)"
# Not min = max: a maximise from weston must find a size it may take (see below).
[ "$min" = "$main_w, $main_h" ] || fail "the main window does not ask for its own size $main_w x $main_h: min ($min), max ($max)"
kill "$GAME"

echo "-- weston on Xvfb: play and quit"
private_xvfb "$tmp" || fail "no X server"
weston_up x11 --backend=x11-backend.so --use-pixman --width=800 --height=600
output=$(timeout 10 xdotool search --sync --class '^Weston Compositor$' | head -n 1) || fail "no weston window on Xvfb"
game x11

shot() {
  screenshot "$shots/$1.png" "$output"
  echo "$shots/$1.png"
}
# colour SHOT R,G,B: the box (WxH+X+Y) of the output's pixels in that colour; nothing when there are none.
colour() { area "$shots/$1.png" "$2"; }
# point BOX DX DY: the pointer onto the output at (DX, DY) from the box's top-left corner.
point() {
  local corner=${1#*+} # X+Y of WxH+X+Y
  local x=${corner%+*} y=${corner#*+}
  # From outside weston's window into it: weston misses an entry made while it was starting.
  xdotool mousemove 1000 750
  sleep 0.2
  xdotool mousemove --window "$output" $((x + $2)) $((y + $3))
  sleep 0.2
}
at() {
  point "$@"
  xdotool click 1
}
# From the field's top left: the main window's caption and its maximise button.
caption_x=$(((main_w + 2 * Side) / 2 - Side - field_x)) caption_y=$((-TitleBar / 2 - field_y))
maximise_x=$((main_w + Side - MaximiseIn - field_x))
Pink=255,192,255
Field=160,255,160

# The level menu: its client area is pink, the level buttons drawn on it.
for _ in $(seq 40); do
  shot 1-menu >/dev/null
  menu=$(colour 1-menu $Pink)
  [[ "$menu" == "${menu_w}x$menu_h"+* ]] && break
  sleep 0.5
done
[[ "$menu" == "${menu_w}x$menu_h"+* ]] || fail "no level menu on Wayland (pink area: $menu)"
echo "level menu at $menu"
read -r x y <<<"$(spot menu cmdMod0)"
at "$menu" "$x" "$y" # ゲーム(初級)
menu_gone() { shot 2-game >/dev/null && [ -z "$(colour 2-game $Pink)" ]; }
wait_for 10 menu_gone || fail "the menu stayed after ゲーム(初級)"
field=$(colour 2-game $Field)
echo "board field at $field"
moved() {
  shot 3-falling >/dev/null
  differ "$shots/2-game.png" "$shots/3-falling.png" "$field"
}
wait_for 10 moved || fail "nothing moved on the board ($changed)"

# The geometries the main window's surfaces gave weston, in order, one a line.
geometries() {
  LC_ALL=C.UTF-8 awk -v want='"ハコロン"' '
    /-> xdg_surface@[0-9]+\.get_toplevel\(/ {
      s = $0; sub(/.*-> /, "", s); sub(/\..*/, "", s)
      t = $0; sub(/.*new id /, "", t); sub(/\).*/, "", t)
      top[s] = t; title[t] = ""
    }
    /-> xdg_toplevel@[0-9]+\.set_title\(/ {
      t = $0; sub(/.*-> /, "", t); sub(/\..*/, "", t)
      v = $0; sub(/.*set_title\(/, "", v); sub(/\)$/, "", v)
      title[t] = v
    }
    /-> xdg_surface@[0-9]+\.set_window_geometry\(/ {
      s = $0; sub(/.*-> /, "", s); sub(/\..*/, "", s)
      g = $0; sub(/.*set_window_geometry\(/, "", g); sub(/\)$/, "", g)
      if (title[top[s]] == want) print g
    }' "$tmp/game-x11.log"
}
Own="0, 0, $((main_w + 2 * Side)), $((main_h + TitleBar + Side))" # the window and the decoration Qt draws
own_size() { [ "$(geometries | tail -n 1)" = "$Own" ]; }
# alive_and_whole SHOT WHAT: the program runs and the board is drawn whole at its own size.
alive_and_whole() {
  kill -0 "$GAME" 2>/dev/null || fail "the program ended after $2: $(grep -m1 error "$tmp/game-x11.log")"
  shot "$1" >/dev/null
  field=$(colour "$1" $Field)
  [[ "$field" == "${field_w}x$field_h"+* ]] || fail "the board is not drawn whole after $2 (field: $field)"
}

# Fixed size: weston's resize (Super and the right button, dragged from the board's corner)
# leaves the window at its own size.
point "$field" $((field_w - 5)) $((field_h - 11))
xdotool keydown super mousedown 3
for _ in 1 2 3 4 5; do
  xdotool mousemove_relative 20 15
  sleep 0.1
done
xdotool mouseup 3 keyup super
wait_for 3 own_size || fail "the resize left the main window at $(geometries | tail -n 1)"
alive_and_whole 4-resized "the resize"

# Maximised by the title bar's button, and by weston's own key (Super+Shift+M, which also
# restores): weston then demands a frame of its work area, and a fixed window that answered
# in its own size was ended by weston. The window takes the area with the game drawn at its
# own size in its corner, and is its own size again once restored.
# The log shows no state names: a maximised configure is the one as wide as the output.
maximised() { grep -c 'xdg_toplevel@[0-9]*\.configure(800, [1-9][0-9]*, ' "$tmp/game-x11.log"; }
maximised_times() { [ "$(maximised)" -ge "$1" ]; }
restore() {
  at "$field" "$caption_x" "$caption_y" # the caption: the window has the keys
  xdotool key super+shift+m
  wait_for 3 own_size || fail "restored after $1, the main window is at $(geometries | tail -n 1)"
  alive_and_whole "$2" "the restore after $1"
}
at "$field" "$maximise_x" "$caption_y" # the title bar's maximise button
wait_for 3 maximised_times 1 || fail "the title bar's maximise button brought no maximised configure"
sleep 1
alive_and_whole 5-maximise-button "the maximise button"
restore "the maximise button" 6-restored
at "$field" "$caption_x" "$caption_y"
xdotool key super+shift+m
wait_for 3 maximised_times 2 || fail "weston's maximise key brought no maximised configure"
sleep 1
alive_and_whole 7-maximise-key "weston's maximise key"
restore "weston's maximise key" 8-restored
echo "main window's geometries: $(geometries | sort | uniq -c | tr -s ' \n' ' ')"

xdotool windowfocus --sync "$output"
# A menu opens only with the serial of the latest key, and a die's merge pause can hold the
# program while the keys queue up: then the menu closes at once, and the keys are tried again.
quit=
for try in 1 2 3 4 5; do
  # The keys go to the window weston last gave them to: a click on the caption makes it ours
  # again (after the restores it was once left without them, every try).
  at "$field" "$caption_x" "$caption_y"
  xdotool key alt+g
  sleep 0.5
  shot "9-game-menu-$try" >/dev/null
  xdotool key e
  wait_for 3 ended "$GAME" && { quit=1; break; }
  xdotool key Escape
done
[ -n "$quit" ] || fail "終了(&E) did not end the program"
status=0
wait "$GAME" || status=$?
[ "$status" -eq 0 ] || fail "the program ended with status $status"

echo "wayland: app id $id, its own size through a resize and two maximises, menu, falling dice and 終了(&E) under weston"
echo "screenshots: $logs/shots"
