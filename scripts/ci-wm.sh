#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# ci-wm.sh [BUILD]: the game's windows on a real X server, once under openbox
# and once with no window manager at all. For each window (main window, level
# menu, About window, high-score list, restart question, result window, name
# box): the title-bar buttons its Motif hints allow (none but the main window's);
# under openbox also the frame it draws and the actions it allows; and a
# screenshot of the window with its frame. Besides: the level menu centred on
# the main window at start-up and when opened again, the menu closed by the
# window manager (Alt+F4) acting as its 終了, and Alt+G opening the game menu
# from the keyboard alone after every dialog.
# Windows are found by process and kind, never by title; where each control
# stands comes from the program (wm_tour --layout). The screenshots stay in
# build-logs/wm.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$top/build}" && pwd)
tour=$build/tests/windows/wm_tour

# The title-bar buttons each window's hints allow.
MainButtons="title menu minimise close" # minimise and close; maximising is not offered
OwnCaption="none"                       # the dialogs and the message boxes draw their own

source "$top/scripts/lib.sh"
context=setup
read_layout "$build"
begin_check wm # the screenshots stay in build-logs/wm
not_kept=(xdg home)

# The window ID of the tour is mapped.
mapped() { ours "$game" | grep -qx "$1"; }
unmapped() { ! mapped "$1"; }
kind() { xprop -id "$1" _NET_WM_WINDOW_TYPE 2>/dev/null | sed -n 's/.*= //p'; }
owner() { xprop -id "$1" WM_TRANSIENT_FOR 2>/dev/null | sed -n 's/.*window id # //p'; }
main_window() {
  local w
  for w in $(ours "$game"); do [ "$(kind "$w")" = _NET_WM_WINDOW_TYPE_NORMAL ] && { echo "$w"; return 0; }; done
  return 1
}
# A dialog of the tour other than $1.
dialog() {
  local w
  for w in $(ours "$game"); do
    [ "$w" != "${1:-}" ] && [ -n "$(owner "$w")" ] && kind "$w" | grep -q DIALOG && { echo "$w"; return 0; }
  done
  return 1
}
no_popup() { ! popup "$game"; }

# geometry ID: X Y W H of the window with the frame the window manager adds.
geometry() {
  local x y w h l=0 r=0 t=0 b=0 e
  eval "$(xwininfo -id "$1" | awk '/Absolute upper-left X/{print "x="$4} /Absolute upper-left Y/{print "y="$4}
                                    /Width:/{print "w="$2} /Height:/{print "h="$2}')"
  e=$(xprop -id "$1" _NET_FRAME_EXTENTS 2>/dev/null | sed -n 's/.*= //p')
  [ -z "$e" ] || IFS=', ' read -r l r t b <<<"$e"
  echo "$((x - l)) $((y - t)) $((w + l + r)) $((h + t + b))"
}

# buttons ID: what the window's Motif hints let a window manager draw in its
# title bar: title, menu (the system menu), minimise, maximise, close; or none.
buttons() {
  local flags func decor out=()
  IFS=', ' read -r flags func decor _ <<<"$(xprop -id "$1" _MOTIF_WM_HINTS | sed -n 's/.*= //p')"
  flags=$((flags)) func=$((func)) decor=$((decor))
  ((flags & 1)) || func=1 # not given: all
  ((flags & 2)) || decor=1
  ((func & 1)) && func=$((~func & 0x3e)) # "all" with bits: all but those
  ((decor & 1)) && decor=$((~decor & 0x7e))
  ((decor & 0x08)) && out+=(title)
  ((decor & 0x10)) && out+=(menu)
  ((decor & 0x20 && func & 0x08)) && out+=(minimise)
  ((decor & 0x40 && func & 0x10)) && out+=(maximise)
  ((decor & 0x08 && func & 0x20)) && out+=(close)
  echo "${out[*]:-none}"
}
allows() { [ "$(buttons "$1")" = "$2" ]; }

shot() { # shot NAME ID: the screen, and the window with its frame
  local n=$((++shots)) x y w h
  import -window root "$dir/$n-$1-screen.png"
  read -r x y w h <<<"$(geometry "$2")"
  convert "$dir/$n-$1-screen.png" -crop "$((w + 8))x$((h + 8))+$((x - 4))+$((y - 4))" +repage "$dir/$n-$1.png"
}

# check NAME ID BUTTONS [resizable]: the window's hints against the table,
# and under openbox what it draws and allows.
check() {
  local name=$1 id=$2 want=$3 resizable=${4:-} got actions extents title
  # The first dialog of a run asks for the window manager's title bar, and draws its own
  # caption once it has seen that this one puts buttons on it.
  wait_for 5 allows "$id" "$want" || true
  got=$(buttons "$id")
  [ "$got" = "$want" ] || fail "$name: its hints allow '$got', not '$want'"
  if [ "$wm" = openbox ]; then
    actions=$(xprop -id "$id" _NET_WM_ALLOWED_ACTIONS | sed -n 's/.*= //p')
    extents=$(xprop -id "$id" _NET_FRAME_EXTENTS | sed -n 's/.*= //p')
    # Fixed sizes: nothing to maximise or resize.
    [ -n "$resizable" ] || ! grep -q 'MAXIMIZE\|ACTION_RESIZE' <<<"$actions" || fail "$name: openbox allows $actions"
    if [ "$want" = none ]; then
      # Openbox keeps minimise and close among the actions whatever the hints
      # say; with no frame of its own it draws no button for them.
      [ "$extents" = "0, 0, 0, 0" ] || fail "$name: openbox frames it ($extents)"
    else
      title=$(cut -d, -f3 <<<"$extents" | tr -d ' ')
      [ "${title:-0}" -gt 1 ] || fail "$name: openbox draws no title bar (${extents:-no frame})"
    fi
    if [ "$want" = "$MainButtons" ]; then
      grep -q MINIMIZE <<<"$actions" || fail "$name: openbox allows $actions"
      grep -q CLOSE <<<"$actions" || fail "$name: openbox allows $actions"
    fi
  fi
  shot "${name// /-}" "$id"
  echo "  $name: $got"
}

# The main window's dialogs are transient for it, so out of the task bar.
transient() { [ "$(owner "$1")" = "$(printf '0x%x' "$main")" ] || fail "$2 is not transient for the main window"; }

centred() { # centred ID WHEN [OWNER NAME]: the window's frame centred on its owner's
  local mx my mw mh x y w h
  read -r mx my mw mh <<<"$(geometry "${3:-$main}")"
  read -r x y w h <<<"$(geometry "$1")"
  local dx=$(((2 * x + w) - (2 * mx + mw))) dy=$(((2 * y + h) - (2 * my + mh)))
  ((dx >= -1 && dx <= 1 && dy >= -1 && dy <= 1)) ||
    fail "${4:-the level menu} $2 is off its owner's centre by ($((dx / 2)), $((dy / 2)))"
}

# After a dialog has closed the main window has the keyboard: Alt+G opens the
# game menu. A key pressed within the same instant as the close may reach the
# program before it has seen its focus come back; a player would press again.
focused() { [ "$(xdotool getwindowfocus)" = "$main" ]; }
keys_work() {
  wait_for 5 focused || fail "the keyboard stays away from the main window after $1"
  game_menu "$game" || fail "Alt+G opens nothing after $1"
  xdotool key Escape
  wait_for 5 no_popup || fail "Escape leaves the game menu open"
}

tour_once() {
  wm=$1 context=$1
  dir=$tmp/$wm
  shots=0
  mkdir -p "$dir" "$tmp/xdg" "$tmp/home"
  chmod 700 "$tmp/xdg"
  echo "== $wm"

  private_xvfb "$dir" || fail "no X server"
  if [ "$wm" = openbox ]; then
    HOME=$tmp/home XDG_CONFIG_HOME=$tmp/home/.config openbox --sm-disable >"$dir/openbox.log" 2>&1 &
    pids+=($!)
    wait_for 10 sh -c 'xprop -root _NET_SUPPORTING_WM_CHECK | grep -q "window id"' || fail "openbox did not start"
  fi

  (cd "$tmp" && QT_QPA_PLATFORM=xcb XDG_RUNTIME_DIR=$tmp/xdg HOME=$tmp/home XDG_CONFIG_HOME=$tmp/home/.config \
    XDG_DATA_HOME=$tmp/home/.local/share exec "$tour") >"$dir/tour.log" 2>&1 &
  game=$!
  pids+=("$game")

  # Start-up: the main window, and the level menu on its first activation.
  wait_for 20 dialog || fail "no level menu at start-up"
  menu=$(dialog)
  main=$(main_window) || fail "no main window"
  check "main window" "$main" "$MainButtons"
  check "level menu" "$menu" "$OwnCaption"
  transient "$menu" "the level menu"
  centred "$menu" "at start-up"

  # Closed by the window manager it acts as its 終了; without one, by 終了 itself.
  if [ "$wm" = openbox ]; then
    xdotool key alt+F4
    # A key in the instant the menu took the focus may be lost: a player would press again.
    wait_for 5 unmapped "$menu" || xdotool key alt+F4
  else
    press "$menu" menu cmdEND
  fi
  wait_for 10 unmapped "$menu" || fail "the level menu stayed open"
  kill -0 "$game" 2>/dev/null || fail "closing the level menu ended the program"
  keys_work "the level menu"

  xdotool key alt+h
  wait_for 10 dialog || fail "Alt+H opened no About window"
  about=$(dialog)
  check "About window" "$about" "$OwnCaption"
  transient "$about" "the About window"
  xdotool key Return
  wait_for 10 unmapped "$about" || fail "Enter left the About window open"
  keys_work "the About window"

  game_menu "$game" || fail "Alt+G opens nothing"
  xdotool key h
  wait_for 10 dialog || fail "ﾊｲｽｺｱ(&H) opened no list"
  list=$(dialog)
  check "high-score list" "$list" "$OwnCaption"
  xdotool key Escape
  wait_for 10 unmapped "$list" || fail "Escape left the high-score list open"
  keys_work "the high-score list"

  # 始めから asks first (the game timer runs from the start), then brings the menu back.
  press "$main" main cmdMenu
  wait_for 10 dialog || fail "始めから did not ask"
  ask=$(dialog)
  check "restart question" "$ask" "$OwnCaption"
  xdotool key Return
  wait_for 10 unmapped "$ask" || fail "Enter left the question open"
  wait_for 10 dialog || fail "Yes brought no level menu back"
  menu=$(dialog)
  check "level menu" "$menu" "$OwnCaption"
  centred "$menu" "when opened again"
  press "$menu" menu cmdMod0 # ゲーム(初級)
  wait_for 10 unmapped "$menu" || fail "ゲーム(初級) left the menu open"

  # The level's one die lands within seconds: the result window, then the name box.
  wait_for 30 dialog || fail "no result window"
  result=$(dialog)
  check "result window" "$result" "$OwnCaption"
  transient "$result" "the result window"
  press "$result" result cmdEND # 終了
  wait_for 10 dialog "$result" || fail "終了 asked for no name"
  name=$(dialog "$result")
  check "name box" "$name" "$OwnCaption"
  centred "$name" "over the result window" "$result" "the name box"
  xdotool key Return
  wait_for 10 unmapped "$result" || fail "the result window stayed after the name"
  keys_work "the result window and the name box"

  game_menu "$game" || fail "Alt+G opens nothing"
  menu_quit "$game"
  end_started
  pids=()
  rm -rf "${tmp:?}/xdg" "${tmp:?}/home"
}

tour_once openbox
tour_once none
echo "wm: every window's title-bar buttons as they should be, the level menu centred on the main window and the name box on the result window, the keyboard after every dialog"
echo "screenshots: $logs"
