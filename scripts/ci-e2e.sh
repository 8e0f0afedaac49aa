#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# ci-e2e.sh [BINDIR]: plays the built program under Xvfb as a person would,
# with xdotool: the level menu, a beginner game, a die that falls, a rung laid
# with a click, "始めから" answered with Yes, the menu's "終了", and 終了(&E).
# BINDIR is a build's bin folder (build/bin); where each control stands comes from
# that build's tests/windows/wm_tour --layout. The screenshots stay in build-logs/e2e.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
bindir=${1:-$top/build/bin}
[ -x "$bindir/hakoron" ] || { echo "FAIL: no program at $bindir/hakoron (build first)"; exit 1; }

export LC_ALL=C.UTF-8
source "$top/scripts/lib.sh"
read_layout "$bindir/.."
begin_check e2e # the screenshots stay in build-logs/e2e
shots=$tmp/shots
not_kept=(bin xdg home)
mkdir -p "$shots" "$tmp/xdg" "$tmp/home"
chmod 700 "$tmp/xdg"
# A copy of the program, so its hakoron.ini lands here and not in the build.
cp -r "$bindir" "$tmp/bin"

# A display of our own: Xvfb names a free one.
private_xvfb "$tmp" || fail "no X server"
shot() {
  screenshot "$shots/$1.png"
  echo "$shots/$1.png"
}
# pixel NAME X Y: "R,G,B" of a screen point of a screenshot.
pixel() {
  convert "$shots/$1.png" -crop "1x1+$2+$3" -depth 8 txt:- | tail -n1 | sed -n 's/.*srgb(\([0-9,]*\)).*/\1/p'
}
geometry() { # sets X, Y, WIDTH, HEIGHT of window $1
  eval "$(xdotool getwindowgeometry --shell "$1")"
}
# pink WINDOW SHOT: the menu's pink shows at the left of its anchor, on the screenshot.
pink() {
  local ax ay _ h
  geometry "$1"
  read -r ax ay _ h <<<"$(control menu anchor)"
  [ "$(pixel "$2" $((X + ax + 2)) $((Y + ay + h / 2)))" = "$Pink" ]
}

Menu=$'^\u3000$'
Main='^ハコロン$'
Pink=255,192,255
Post=200,160,80
Field=160,255,160

(cd "$tmp/bin" && QT_QPA_PLATFORM=xcb XDG_RUNTIME_DIR=$tmp/xdg HOME=$tmp/home \
  XDG_DATA_HOME=$tmp/home/data XDG_CONFIG_HOME=$tmp/home/config exec ./hakoron) >"$tmp/hakoron.log" 2>&1 &
game=$!
pids+=("$game")

# The level menu comes up on its own, pink.
wait_for 20 shown "$game" "$Menu" || fail "no level menu"
menu=$(window "$game" "$Menu")
shot 1-menu
pink "$menu" 1-menu || fail "the menu is not pink"

main=$(window "$game" "$Main")
[ -n "$main" ] || fail "no main window"
geometry "$main"
read -r _ _ own_width _ <<<"$(control main window)"
[ "$WIDTH" -eq "$own_width" ] || fail "main window is $WIDTH wide, not $own_width"
# Board point (x, y) is at (bx + x, by + y) on the screen.
read -r bx by _ <<<"$(control main board)"
bx=$((X + bx)) by=$((Y + by))

press "$menu" menu cmdMod0 # ゲーム(初級)
wait_for 10 gone "$game" "$Menu" || fail "the menu stayed after ゲーム(初級)"
shot 2-game
# The field (above the bins) changes only because a die moves.
moved() {
  shot 3-falling >/dev/null
  differ "$shots/2-game.png" "$shots/3-falling.png" "288x318+$bx+$by"
}
wait_for 10 moved || fail "nothing moved on the board ($changed)"

# A press at board (61, 101) lays the rung of gap 1, row 20: board x 40..80, y 100..105.
# Falling dice never reach x 56..64; a die walking this rung would hide it for a moment.
for p in "56 102" "60 102" "64 102"; do
  read -r x y <<<"$p"
  [ "$(pixel 3-falling $((bx + x)) $((by + y)))" = "$Field" ] || fail "a rung is there before the click"
done
xdotool mousemove $((bx + 61)) $((by + 101)) click 1
rung=
for n in 1 2 3 4; do
  sleep 0.2
  shot "4-rung-$n"
  ok=1
  for p in "41 100" "56 100" "60 102" "64 105" "79 105"; do
    read -r x y <<<"$p"
    [ "$(pixel "4-rung-$n" $((bx + x)) $((by + y)))" = "$Post" ] || ok=
  done
  for p in "60 99" "60 106"; do
    read -r x y <<<"$p"
    [ "$(pixel "4-rung-$n" $((bx + x)) $((by + y)))" = "$Field" ] || ok=
  done
  [ -n "$ok" ] && rung=1 && break
done
[ -n "$rung" ] || fail "no rung in post colour across gap 1 at rows 100..105"

# "始めから" asks first.
press "$main" main cmdMenu
wait_for 10 shown "$game" '^確認$' || fail "始めから did not ask"
shot 5-ask
ask=$(window "$game" '^確認$')
xdotool windowfocus --sync "$ask"
xdotool key Return # はい, the default button
wait_for 10 gone "$game" '^確認$' || fail "the question stayed after Yes"
wait_for 10 shown "$game" "$Menu" || fail "Yes did not bring back the level menu"
menu=$(window "$game" "$Menu")
shot 6-menu-again
pink "$menu" 6-menu-again || fail "the menu that came back is not pink"

# The menu's "終了" closes it and leaves the program running.
press "$menu" menu cmdEND
wait_for 10 gone "$game" "$Menu" || fail "終了 did not close the menu"
kill -0 "$game" 2>/dev/null || fail "the menu's 終了 ended the program"
shot 7-menu-closed

# ｹﾞ-ﾑ(&G), then 終了(&E), from the keyboard.
xdotool windowfocus --sync "$main"
game_menu "$game" || fail "Alt+G opened no game menu"
shot 8-game-menu
menu_quit "$game"

echo "e2e: menu, beginner game, falling die, rung, restart, 終了 and 終了(&E) all as expected"
echo "screenshots: $logs/shots"
