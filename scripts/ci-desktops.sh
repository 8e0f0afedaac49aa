#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# ci-desktops.sh [BUILD]: the game under the desktops players use, each on a
# private display or socket: GNOME's mutter (X11 on Xvfb, and Wayland), KDE's
# KWin (X11 on Xvfb, and Wayland), sway, weston and openbox. On each it tries
# what players try, in their orders, and the game must live through all of it
# and stay playable:
#   - the game started from the desktop entry's command, its frame centred on
#     the screen, the level menu over it (Wayland: where the compositor puts it);
#   - a click on the main window's board, then on its title bar, while the menu
#     is open (the order that crashed Qt 6.4 on mutter and KWin Wayland), then
#     ゲーム(初級) and dice that fall; HAKORON_ROUNDS repeats that order (1);
#   - the menu hidden by the desktop's own means and back with one click on the
#     game; the main window minimised taking the menu with it, and both back;
#   - the restart question, the About window and the list of best scores, each
#     hidden and brought back the same way, and no box with a button in a title
#     bar that the window manager draws;
#   - the main window's close box under the level menu quitting at once;
#   - the title bar and menu bar on the screen at QT_SCALE_FACTOR=2;
#   - 終　了 ending with status 0 and nothing on stderr but the sound line; a
#     second start that ends at once; the tour program (tests/windows/wm_tour,
#     each game at its last die) for the result window and the name box.
# Windows are found by colour on the screen and by process, never by title;
# where each control stands comes from the program itself (wm_tour --layout).
# Prints a table row per desktop; screenshots and logs stay in build-logs/desktops.
#
# The Wayland compositors that have a seat only with a window of their own
# (mutter --nested, kwin_wayland's X11 backend, weston's, sway's) run on a
# private Xvfb, which xdotool clicks into.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$top/build}" && pwd)
tour=$build/tests/windows/wm_tour
if [ ! -x "$build/bin/hakoron" ]; then echo "FAIL: build first ($build)"; exit 1; fi
source "$top/scripts/lib.sh"
read_layout "$build"

begin_check desktops # the screenshots and logs stay in build-logs/desktops
not_kept=(bin)
before_end() { bus_down; }
before_fail() { [ -z "${dir:-}" ] || look failed; }
chmod 755 "$tmp"
home=$HOME
cp -r "$build/bin" "$tmp/bin" # the records stay in the copy
cp "$tour" "$tmp/bin/"
# The desktop entry's command in its words, run as a desktop runs it: the program found on PATH.
read -r -a exec_line <<<"$(sed -n 's/^Exec=//p' "$top/packaging/hakoron.desktop.in")"
desk=
budget_end=$(($(date +%s) + 1500))
rounds=${HAKORON_ROUNDS:-1}
app_id=$(sed -n 's/^set(HAKORON_APP_ID \([^ ]*\) .*/\1/p' "$top/CMakeLists.txt")

# Colours that find the windows on a screenshot: the board's field, the level
# menu's client area, the result window's, the About window's link, and the
# caption the dialogs and boxes draw themselves while they have the focus.
Field=160,255,160
Pink=255,192,255
Result=192,255,192
Link=0,0,255
Caption=48,140,198
# The sizes of the colour boxes that find the windows, and the level menu's own frame around
# its pink client area, from the layout.
read -r field_x field_y field_w field_h <<<"$(control main anchor)"
read -r _ _ MainWidth MainHeight <<<"$(control main window)"
read -r menu_left menu_top w h <<<"$(control menu anchor)"
MenuBox=${w}x$h
read -r _ _ w h <<<"$(control menu window)"
menu_right=$((w - menu_left - $(box_w "$MenuBox"))) menu_bottom=$((h - menu_top - $(box_h "$MenuBox")))
read -r _ _ w h <<<"$(control result anchor)"
ResultBox=${w}x$h
# at BOX WINDOW NAME: a click on the control of the window found at BOX.
at() {
  local d dx dy
  d=$(spot "$2" "$3") || exit 1
  read -r dx dy <<<"$d"
  click $(($(box_x "$1") + dx)) $(($(box_y "$1") + dy))
}
# The main window's client area, from its field: "X Y" of its top left.
main_origin() { echo "$(($(box_x "$1") - field_x)) $(($(box_y "$1") - field_y))"; }

shots=0
# look NAME: a screenshot of what the desktop shows; sets SHOT.
look() {
  SHOT=$dir/$((++shots))-$1.png
  case $desk in
  sway) grim_shot "$SHOT" ;;
  *) import -window "$output" "$SHOT" 2>/dev/null ;;
  esac
}
# at_least BOX min:WxH: the box is at least that large.
at_least() {
  [[ "$2" == min:* ]] || return 1
  local want=${2#min:}
  (($(box_w "$1") >= ${want%x*} && $(box_h "$1") >= ${want#*x}))
}
# find_box NAME COLOUR SIZE: until a box of that colour and size (WxH, min:WxH, or any) shows, at
# the same place on two looks in a row (a window manager may still be placing it: mutter moved a
# first dialog by its title bar after it showed); sets BOX.
find_box() {
  local i last=
  for i in $(seq 60); do
    look "$1"
    BOX=$(area "$SHOT" "$2")
    if [ -n "$BOX" ] && { [ "$3" = any ] || [[ "$BOX" == "$3"+* ]] || at_least "$BOX" "$3"; }; then
      [ "$BOX" != "$last" ] || return 0
      last=$BOX
    else
      last=
    fi
    sleep 0.25
  done
  return 1
}
# gone_box NAME COLOUR SIZE: until no such box shows.
gone_box() {
  local i b
  for i in $(seq 40); do
    look "$1"
    b=$(area "$SHOT" "$2")
    [ -n "$b" ] && [[ "$b" == "$3"+* ]] || return 0
    sleep 0.25
  done
  return 1
}
# click X Y: a left click at a point of the screen.
click() {
  case $desk in
  *)
    # From outside the window in: a compositor misses an entry made while it was starting.
    xdotool mousemove --window "$output" 1 1
    sleep 0.1
    xdotool mousemove --window "$output" "$1" "$2"
    sleep 0.1
    xdotool click 1
    ;;
  esac
}

# start_x: a private Xvfb; sets DISPLAY.
start_x() {
  private_xvfb "$dir" || fail "no X server"
}
# The window manager or compositor has taken over the X display.
wm_up() { xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; }

# nested_output PID: the compositor's own window on the Xvfb; sets output.
nested_output() {
  local w
  for _ in $(seq 100); do
    w=$(xdotool search --onlyvisible --pid "$1" 2>/dev/null | head -n 1 || true)
    [ -n "$w" ] && { output=$w; return 0; }
    sleep 0.1
  done
  fail "the compositor shows no window on the Xvfb"
}

# game_env: the environment a desktop session gives a program it starts.
game_env() {
  local run=$dir/game-run
  mkdir -p "$run"
  chmod 700 "$run"
  genv=(env -i PATH="$tmp/bin:/usr/bin:/bin" HOME="$dir/home" XDG_RUNTIME_DIR="$run" LANG=C.UTF-8)
  mkdir -p "$dir/home"
  if [ "$session" = wayland ]; then
    genv+=(XDG_SESSION_TYPE=wayland WAYLAND_DISPLAY="$wayland")
  else
    genv+=(XDG_SESSION_TYPE=x11 DISPLAY="$DISPLAY")
  fi
}

# bus_up: a session bus of the desktop's own, ended with it (mutter and KWin want one).
# KDE's crash handler would start KWin again on the next X server of the same number.
# What the bus starts for the desktop (kglobalaccel5, dconf-service) outlives it: bus_down ends it.
bus_up() {
  local out
  out=$(dbus-daemon --session --fork --nopidfile --print-address=1 --print-pid=1 --address="unix:path=$dir/bus")
  DBUS_SESSION_BUS_ADDRESS=$(head -n 1 <<<"$out")
  pids+=("$(sed -n 2p <<<"$out")")
  export DBUS_SESSION_BUS_ADDRESS KDE_DEBUG=1
}

# up NAME: the desktop NAME running; sets session, output, wayland.
up() {
  desk=$1 context=$1
  dir=$tmp/$desk
  mkdir -p "$dir"
  shots=0
  # The desktop's settings and caches in a home of its own, not shared with other runs.
  export HOME=$dir/desk-home XDG_CONFIG_HOME=$dir/desk-home/.config XDG_CACHE_HOME=$dir/desk-home/.cache \
    XDG_DATA_HOME=$dir/desk-home/.local/share
  mkdir -p "$XDG_CONFIG_HOME" "$XDG_CACHE_HOME" "$XDG_DATA_HOME"
  case $desk in
  mutter-x11 | kwin-x11 | openbox)
    session=x11
    start_x
    case $desk in
    mutter-x11)
      bus_up
      mutter --x11 --replace >"$dir/wm.log" 2>&1 &
      ;;
    kwin-x11)
      bus_up
      KWIN_COMPOSE=N kwin_x11 --replace >"$dir/wm.log" 2>&1 &
      ;;
    openbox) HOME=$dir XDG_CONFIG_HOME=$dir/config openbox --sm-disable >"$dir/wm.log" 2>&1 & ;;
    esac
    pids+=($!)
    wait_for 20 wm_up || fail "the window manager did not start: $(tail -n 3 "$dir/wm.log")"
    output=$(xwininfo -root | awk '/Window id:/{print $4}')
    ;;
  mutter-wayland | kwin-wayland | weston)
    session=wayland
    start_x
    local run=$dir/wl-run
    mkdir -p "$run"
    chmod 700 "$run"
    wayland=$run/hakoron-$desk
    case $desk in
    mutter-wayland)
      bus_up
      XDG_RUNTIME_DIR=$run MUTTER_DEBUG_DUMMY_MODE_SPECS=1024x768 \
        mutter --nested --wayland --no-x11 --wayland-display="hakoron-$desk" >"$dir/wm.log" 2>&1 &
      ;;
    kwin-wayland)
      # Debian gives kwin_wayland a file capability that this kind of machine may not grant: a copy runs without.
      cp /usr/bin/kwin_wayland "$dir/kwin_wayland"
      bus_up
      XDG_RUNTIME_DIR=$run HOME=$dir XDG_CONFIG_HOME=$dir/config "$dir/kwin_wayland" \
        --x11-display "$DISPLAY" --width 1024 --height 768 --socket "hakoron-$desk" --no-lockscreen \
        --no-global-shortcuts >"$dir/wm.log" 2>&1 &
      ;;
    weston)
      XDG_RUNTIME_DIR=$run weston --socket="hakoron-$desk" --no-config --idle-time=0 --backend=x11-backend.so \
        --use-pixman --width=1024 --height=768 --log="$dir/wm.log" &
      ;;
    esac
    pids+=($!)
    wait_for 30 test -S "$wayland" || fail "no Wayland socket: $(tail -n 3 "$dir/wm.log")"
    local w
    for _ in $(seq 100); do
      # The compositor's output: the Xvfb's one top window of the screen's size.
      w=$(xwininfo -root -children | awk '/ 1024x768\+0\+0/ {print $1; exit}')
      [ -n "$w" ] && break
      sleep 0.1
    done
    [ -n "$w" ] || fail "the compositor shows no window on the Xvfb"
    output=$w
    ;;
  sway)
    session=wayland
    start_x
    sway_up
    ;;
  esac
  game_env
}

# sway refuses to run as root: as root it runs as nobody, whom every system has, so no user is made.
sway_up() {
  local user group
  user=$(id -un)
  [ "$(id -u)" -ne 0 ] || user=nobody
  group=$(id -gn "$user")
  local run=$dir/wl-run
  install -d -m 700 -o "$user" "$run"
  printf 'output X11-1 mode 1024x768\nxwayland disable\n' >"$dir/sway.config"
  chmod 755 "$dir"
  chmod 644 "$dir/sway.config"
  local as=()
  [ "$user" = "$(id -un)" ] || as=(setpriv --reuid="$user" --regid="$group" --clear-groups)
  # sway shares its frames through /dev/shm: where its user may not write there (a build root whose
  # /dev/shm is a plain folder of root's), grim gets "failed to copy output" and sees nothing.
  "${as[@]}" test -w /dev/shm ||
    fail "$user cannot write to /dev/shm ($(stat -c '%A %U' /dev/shm)), which sway needs: mount a tmpfs there, mode 1777"
  # Headless, sway's seat has no pointer to click with: its X11 backend on the Xvfb has one.
  "${as[@]}" env -i PATH=/usr/bin:/bin HOME="$run" XDG_RUNTIME_DIR="$run" WLR_BACKENDS=x11 DISPLAY="$DISPLAY" \
    WLR_RENDERER=pixman sway -c "$dir/sway.config" >"$dir/wm.log" 2>&1 &
  pids+=($!)
  wait_for 20 sh -c "ls '$run'/sway-ipc.*.sock" || fail "sway did not start: $(tail -n 3 "$dir/wm.log")"
  swaysock=$(ls "$run"/sway-ipc.*.sock)
  wayland=$run/wayland-1
  wait_for 10 test -S "$wayland" || fail "no sway socket"
  wait_for 10 sh -c "xwininfo -root -children | grep -q ' 1024x768+0+0'" || fail "sway shows no window on the Xvfb"
  output=$(xwininfo -root -children | awk '/ 1024x768\+0\+0/ {print $1; exit}')
}
swaymsg_() { SWAYSOCK=$swaysock swaymsg "$@"; }
grim_shot() { WAYLAND_DISPLAY=$wayland grim "$1"; }
# sway's own word on the game's windows: app id, title, rectangle, floating.
sway_windows() {
  swaymsg_ -t get_tree | python3 -c '
import json, sys
def walk(n, floating=False):
    if n.get("pid"):
        r = n["rect"]
        print("%s %s %d,%d %dx%d%s" % (n.get("app_id"), "dialog" if floating else "main", r["x"], r["y"], r["width"], r["height"], " focused" if n.get("focused") else ""))
    for c in n.get("nodes", []): walk(c, floating)
    for c in n.get("floating_nodes", []): walk(c, True)
walk(json.load(sys.stdin))'
}

# recover: one click on the game brings back what the desktop hid; where the desktop took
# the whole game down (openbox minimises a window with its dialogs), its own way back first.
main_shown() {
  if [ "$session" = x11 ]; then
    xprop -id "$(x_main "$game")" WM_STATE | grep -q 'window state: Normal'
  else
    look main-shown
    [ -n "$(area "$SHOT" $Field)" ]
  fi
}
recover() {
  if ! main_shown; then
    back
    sleep 1
  fi
  on_board
}

# bus_down: what the desktop's bus started, or the desktop started on it (kglobalaccel5,
# dconf-service): they know the bus by its address. Called once the desktop and its bus are
# gone, so nothing new is started while they end.
bus_down() {
  [ -n "${DBUS_SESSION_BUS_ADDRESS:-}" ] || return 0
  local e p found tries
  for tries in $(seq 50); do
    found=
    for e in /proc/[0-9]*/environ; do
      p=${e#/proc/}
      p=${p%/environ}
      if [ "$p" = $$ ] || [ "$p" = "$BASHPID" ]; then continue; fi
      grep -qzF "=$DBUS_SESSION_BUS_ADDRESS" "$e" 2>/dev/null || continue
      found=1
      if [ "$tries" -lt 30 ]; then kill "$p" 2>/dev/null || true; else kill -9 "$p" 2>/dev/null || true; fi
    done
    [ -n "$found" ] || return 0
    sleep 0.1
  done
}

down() {
  end_started
  bus_down
  pids=()
  unset DBUS_SESSION_BUS_ADDRESS XDG_CONFIG_HOME XDG_CACHE_HOME XDG_DATA_HOME
  HOME=$home
}

# over INNER OUTER: the centre of box INNER lies in box OUTER.
over() {
  local cx=$(($(box_x "$1") + $(box_w "$1") / 2)) cy=$(($(box_y "$1") + $(box_h "$1") / 2))
  local ox oy ow oh
  ox=$(box_x "$2") oy=$(box_y "$2") ow=$(box_w "$2") oh=$(box_h "$2")
  ((cx >= ox && cx < ox + ow && cy >= oy && cy < oy + oh))
}
on_screen() { (($(box_x "$1") >= 0 && $(box_y "$1") >= 0 && $(box_x "$1") + $(box_w "$1") <= 1024 && $(box_y "$1") + $(box_h "$1") <= 768)); }

# X11 only: what the window manager allows and draws for a window.
allowed() { xprop -id "$1" _NET_WM_ALLOWED_ACTIONS | sed -n 's/.*= //p'; }
extents() { xprop -id "$1" _NET_FRAME_EXTENTS | sed -n 's/.*= //p'; }
# The main window, shown or minimised: the one managed window of the game that belongs to no other.
x_main() {
  local w
  for w in $(xdotool search --pid "$1" 2>/dev/null); do
    xprop -id "$w" WM_STATE | grep -q 'window state' || continue
    xprop -id "$w" WM_TRANSIENT_FOR | grep -q 'window id' || { echo "$w"; return 0; }
  done
  return 1
}
x_dialog() {
  local w
  for w in $(ours "$1"); do xprop -id "$w" WM_TRANSIENT_FOR | grep -q 'window id' && { echo "$w"; return 0; }; done
  return 1
}
# A window the window manager draws a title bar for (thicker at the top than the sides)
# offers nothing to press on it.
no_buttons() {
  local e top left
  e=$(extents "$1")
  top=$(cut -d, -f3 <<<"$e" | tr -d ' ') left=$(cut -d, -f1 <<<"$e" | tr -d ' ')
  if [ "${top:-0}" -gt $((${left:-0} + 4)) ]; then
    ! allowed "$1" | grep -q 'CLOSE\|MINIMIZE\|MAXIMIZE' || fail "$2's title bar allows $(allowed "$1")"
  fi
}

# kwin_script JS: runs a script in KWin, as its own keys and task bar act on windows.
kwin_script() {
  local file=$dir/script-$((++scripts)).js
  printf '%s\n' "$1" >"$file"
  dbus-send --session --dest=org.kde.KWin --print-reply /Scripting org.kde.kwin.Scripting.loadScript \
    string:"$file" string:"hakoron-$scripts" >/dev/null
  dbus-send --session --dest=org.kde.KWin --print-reply /Scripting org.kde.kwin.Scripting.start >/dev/null
}
scripts=0

# hide WHICH: the desktop's own way of hiding the game's dialog or main window, as its
# keys, task bar or scratchpad do; prints nothing where the desktop has none.
hide() {
  local which=$1
  case $desk in
  mutter-x11 | kwin-x11 | openbox)
    local w
    if [ "$which" = main ]; then w=$(x_main "$game"); else w=$(x_dialog "$game"); fi
    xdotool windowminimize "$w"
    ;;
  kwin-wayland)
    kwin_script "workspace.clientList().forEach(function (c) {
      if (c.resourceClass == '$app_id' && c.transient == ('$which' == 'dialog')) c.minimized = true; });"
    ;;
  sway)
    if [ "$which" = dialog ]; then swaymsg_ 'move scratchpad' >/dev/null; else return 1; fi
    ;;
  mutter-wayland | weston)
    # No key minimises a dialog there (mutter keeps a window's dialogs with it); the main
    # window goes down by the minimise button of the title bar Qt draws, third from the right.
    [ "$which" = main ] || return 1
    uncover $((mx + MainWidth - 62)) $((my - 15))
    click $((mx + MainWidth - 62)) $((my - 15))
    ;;
  esac
}
# back: the desktop's own way of bringing back a minimised game (a task bar's button);
# where there is none, a second start, which the running copy answers.
back() {
  case $desk in
  mutter-x11 | kwin-x11 | openbox) xdotool windowactivate "$(x_main "$game")" 2>/dev/null || true ;;
  kwin-wayland)
    kwin_script "workspace.clientList().forEach(function (c) {
      if (c.resourceClass == '$app_id' && !c.transient) { c.minimized = false; workspace.activeClient = c; } });"
    ;;
  *) "${genv[@]}" "${exec_line[@]}" >/dev/null 2>&1 || true ;;
  esac
}
# uncover X Y: where the level menu lies over that point (weston puts it anywhere), the
# player drags it away by its caption first.
uncover() {
  local x=$1 y=$2 left=$(($(box_x "$menu") - menu_left)) top=$(($(box_y "$menu") - menu_top))
  ((x >= left && x < left + menu_left + $(box_w "$menu") + menu_right && y >= top &&
    y < $(box_y "$menu") + $(box_h "$menu") + menu_bottom)) || return 0
  local dx=420
  (($(box_x "$menu") < 400)) || dx=-420
  xdotool mousemove --window "$output" $((left + 30)) $((top + 10)) mousedown 1
  local i
  for i in 1 2 3 4 5 6; do
    sleep 0.05
    xdotool mousemove --window "$output" $((left + 30 + dx * i / 6)) $((top + 10 + 200 * i / 6))
  done
  xdotool mouseup 1
  find_box moved-menu $Pink "$MenuBox" || fail "the level menu went away when dragged"
  menu=$BOX
}

# The main window's close box: where each title bar has it.
close_box() {
  case $desk in
  sway) swaymsg_ "[app_id=$app_id title=\"^ハコロン\$\"] kill" >/dev/null ;; # its keys' kill: no buttons
  mutter-x11 | kwin-x11 | openbox)
    local w fx fy
    w=$(x_main "$game")
    read -r fx fy <<<"$(xwininfo -id "$w" | awk '/Absolute upper-left X/ {x = $4} /Absolute upper-left Y/ {y = $4} END {print x, y}')"
    local e
    read -r -a e <<<"$(extents "$w" | tr -d ',')"
    click $((fx + MainWidth + e[1] - 12)) $((fy - e[2] / 2))
    ;;
  *)
    uncover $((mx + MainWidth - 15)) $((my - 15))
    click $((mx + MainWidth - 15)) $((my - 15)) # the right end of the title bar
    ;;
  esac
}

# recover: one click on the game brings back what the desktop hid; where the desktop took
# the whole game down (openbox minimises a window with its dialogs), its own way back first.
row() { echo "| $desk | $* |" >>"$tmp/table"; }

# start_game [VAR=VALUE...]: the game from the desktop entry's command; sets game.
start_game() {
  (cd "$dir/home" && exec "${genv[@]}" "$@" "${exec_line[@]}") >"$dir/game.out" 2>"$dir/game.err" &
  game=$!
  pids+=("$game")
}
# alive WHEN: the game still runs.
alive() { kill -0 "$game" 2>/dev/null || fail "the game ended $1 (status $(wait "$game"; echo $?))"; }
# ends WHEN: the game ends at once, with status 0.
ends() {
  wait_for 10 ended "$game" || fail "$1 did not end the game"
  local status=0
  wait "$game" || status=$?
  [ "$status" -eq 0 ] || fail "$1 ended the game with status $status"
}
# menu_and_main: the level menu and the main window on the screen; sets menu, board (the
# field's box) and mx, my (the main window's client area).
menu_and_main() {
  find_box "$1" $Pink "$MenuBox" || fail "no level menu on the screen ($1)"
  menu=$BOX
  find_box main $Field any || fail "no board on the screen ($1)"
  board=$(whole_field "$BOX" "$menu")
  read -r mx my <<<"$(main_origin "$board")"
}
# whole_field FIELD MENU: the field's own box where the menu lies over a part of it (weston
# puts the menu anywhere): the part found ends at the menu's edge, the rest lies beyond.
whole_field() {
  local fw fh x y w h
  fw=$field_w fh=$field_h
  x=$(box_x "$1") y=$(box_y "$1") w=$(box_w "$1") h=$(box_h "$1")
  # The menu with its own frame around its client area.
  local mright=$(($(box_x "$2") + $(box_w "$2") + menu_right)) mbottom=$(($(box_y "$2") + $(box_h "$2") + menu_bottom))
  if ((h < fh && mbottom >= y - 4 && mbottom <= y + 4)); then y=$((y + h - fh)); fi
  if ((w < fw && mright >= x - 4 && mright <= x + 4)); then x=$((x + w - fw)); fi
  echo "${fw}x${fh}+$x+$y"
}
# A press on the board, where a dialog blocks it: near its bottom left corner, below the
# field, which neither a dialog centred on the main window covers nor the About window at
# its place near the screen's top left.
on_board() {
  local x y
  local w h
  read -r x y w h <<<"$(control main picAMD)"
  click $((mx + x + 12)) $((my + y + h - 12))
}
# back_in_front NAME COLOUR SIZE: the dialog on the screen again, with the focus where it
# draws its own caption (lit only then).
back_in_front() {
  find_box "$1" "$2" "$3" || fail "the $1 did not come back"
  [ "$caption" != own ] || find_box "$1-lit" $Caption any || fail "the $1 came back without the focus"
}

# The orders that crashed: clicks on the main window while the first level menu is open.
crash_orders() {
  local r
  for r in $(seq "$rounds"); do
    start_game
    menu_and_main "menu-$r"
    on_board
    sleep 0.3
    click $((mx + MainWidth / 2)) $((my - 10)) # the title bar
    sleep 0.6
    alive "after clicks on the main window"
    find_box "menu-again-$r" $Pink "$MenuBox" || fail "the level menu went away after a click on the main window"
    at "$BOX" menu cmdMod0
    gone_box "game-$r" $Pink "$MenuBox" || fail "ゲーム(初級) left the level menu open (round $r)"
    sleep 0.5
    alive "after ゲーム(初級) (round $r)"
    if [ "$r" -lt "$rounds" ]; then
      kill "$game"
      wait "$game" 2>/dev/null || true
    fi
  done
}

desktop() {
  local began notes=() caption=own
  began=$(date +%s)
  [ "$began" -lt "$budget_end" ] || fail "over the time budget"
  up "$1"
  echo "== $desk"

  # 1. Clicks on the main window before the level button, then a game.
  crash_orders
  look falling-1
  local f1=$SHOT
  sleep 1
  look falling-2
  differ "$f1" "$SHOT" "$(area "$f1" $Field)" || fail "no die fell ($changed)"
  local main="${MainWidth}x$MainHeight+$mx+$my"
  if [ "$session" = x11 ]; then
    local mw
    mw=$(x_main "$game") || fail "no main window"
    ! allowed "$mw" | grep -q MAXIMIZE || fail "the main window can be maximised: $(allowed "$mw")"
    # Its frame centred on the screen, title bar included (to a pixel of rounding).
    local e
    read -r -a e <<<"$(extents "$mw" | tr -d ',')"
    local fy=$((my - e[2])) fh=$(($(box_h "$main") + e[2] + e[3]))
    ((2 * fy + fh >= 768 - 2 && 2 * fy + fh <= 768 + 2)) || fail "the main window's frame is not centred: top $fy, height $fh"
    notes+=("frame centred")
  fi

  # 2. The level menu hidden, and back with one click on the game; the main window
  #    minimised, taking the menu with it, and both back.
  at "$board" main cmdMenu
  xdotool key Return # はい: back to the menu
  menu_and_main menu-2
  if [ "$session" = x11 ]; then
    local dw
    dw=$(x_dialog "$game") || fail "no level menu window"
    sleep 0.5 # the window manager's answer to the first dialog
    if [ "$(extents "$dw" | cut -d, -f3 | tr -d ' ')" -gt 5 ] 2>/dev/null; then caption=desktop; fi
    no_buttons "$dw" "the level menu"
    [ "$desk" != mutter-x11 ] || [ "$caption" = desktop ] || fail "mutter gave the level menu no title bar"
  fi
  if hide dialog; then
    sleep 1
    recover
    back_in_front "menu-back" $Pink "$MenuBox"
    notes+=("hidden menu back")
  fi
  if hide main; then
    sleep 1
    gone_box "all-down" $Pink "$MenuBox" || fail "the level menu stayed when the main window went down"
    back
    sleep 1
    [ "$session" = x11 ] || on_board
    back_in_front "menu-with-main" $Pink "$MenuBox"
    notes+=("went down and came back with the main window")
  fi
  alive "after the level menu was hidden"

  # 3. A second start ends at once and brings the game to the front.
  local t0 t1 status=0
  t0=$(date +%s%N)
  timeout 10 "${genv[@]}" DESKTOP_STARTUP_ID="hakoron-ci_TIME0" XDG_ACTIVATION_TOKEN=hakoron-ci "${exec_line[@]}" \
    >/dev/null 2>"$dir/second.err" || status=$?
  t1=$(date +%s%N)
  [ "$status" -eq 0 ] || fail "the second start ended with status $status"
  local second=$(((t1 - t0) / 1000000))
  # On Wayland the game may have been shown anew, wherever the compositor puts it.
  menu_and_main after-second
  on_screen "$menu" || fail "the level menu is off the screen ($menu)"
  local placed=over
  over "$menu" "$main" || placed=beside
  [ "$session" = wayland ] || [ "$placed" = over ] || fail "the level menu ($menu) is not over the main window ($main)"
  echo "  main window client $main, level menu $menu ($placed), second start ended after $second ms"

  # 4. 終　了 ends the program with status 0.
  at "$menu" menu cmdMod0
  gone_box game-2 $Pink "$MenuBox" || fail "ゲーム(初級) left the level menu open"
  at "$board" main cmdEnd
  ends "終　了"
  local noise
  noise=$(grep -v '^hakoron: no sound: ' "$dir/game.err" || true)
  [ -z "$noise" ] || fail "stderr says more than the sound line: $(head -n 3 <<<"$noise")"

  # 5. The restart question, the About window and the list, each hidden and brought back,
  #    on the board the game opens with (no dice fall there, so no game ends under them).
  start_game
  menu_and_main boxes
  at "$menu" menu cmdEND
  gone_box boxes-board $Pink "$MenuBox" || fail "the level menu's 終了 left it open"
  boxes
  at "$board" main cmdEnd
  ends "終　了 after the boxes"

  # 6. The close box under the level menu quits at once.
  start_game
  menu_and_main close
  close_box
  ends "the close box under the level menu"
  notes+=("close box under the menu quit")

  # 7. At scale 2 the title bar and the menu bar stay on the screen. The level menu,
  #    twice as large too, is closed first: it would hide the board's top.
  start_game QT_SCALE_FACTOR=2
  find_box scale-2-menu $Pink min:600x400 || fail "no level menu at scale 2"
  local dx dy
  read -r dx dy <<<"$(spot menu cmdEND)"
  click $(($(box_x "$BOX") + 2 * dx)) $(($(box_y "$BOX") + 2 * dy))
  gone_box scale-2-menu-closed $Pink "$(box_w "$BOX")x$(box_h "$BOX")" || fail "the level menu's 終了 left it open at scale 2"
  look scale-2
  local field
  field=$(area "$SHOT" $Field)
  [ -n "$field" ] || fail "no board on the screen at scale 2"
  local top=$(($(box_y "$field") - 2 * field_y))
  if [ "$session" = x11 ]; then
    local w
    w=$(x_main "$game")
    top=$(($(xwininfo -id "$w" | awk '/Absolute upper-left Y/ {print $4}') - $(extents "$w" | cut -d, -f3)))
  fi
  # On Wayland that is the client area, below a title bar of some 20 px or more.
  [ "$top" -ge "$([ "$session" = x11 ] && echo 0 || echo 20)" ] || fail "at scale 2 the main window's title bar is off the screen ($top)"
  echo "  at scale 2 the main window starts at y $top"
  kill "$game" 2>/dev/null || true
  wait "$game" 2>/dev/null || true

  # 8. The result window and the name box, from the tour: its game starts at the last die.
  (cd "$dir/home" && exec "${genv[@]}" wm_tour) >"$dir/tour.out" 2>&1 &
  game=$!
  pids+=("$game")
  find_box tour-menu $Pink "$MenuBox" || fail "the tour showed no level menu"
  at "$BOX" menu cmdMod0
  # The side panel's first column head has the result window's colour too.
  find_box result $Result "min:$ResultBox" || fail "no result window"
  local result=$BOX
  on_screen "$result" || fail "the result window is off the screen ($result)"
  [ "$desk" != sway ] || sway_windows >"$dir/sway-windows.txt"
  xdotool key Return # 終了: the name box of a new best
  sleep 1
  if [ "$session" = x11 ]; then
    # The name box is the result window's: transient for it, not for the main window.
    local nb main_id
    main_id=$(printf '0x%x' "$(x_main "$game")")
    for nb in $(ours "$game"); do
      xprop -id "$nb" WM_TRANSIENT_FOR | grep -q 'window id' || continue
      xprop -id "$nb" WM_TRANSIENT_FOR | grep -q "$main_id" && continue
      no_buttons "$nb" "the name box"
    done
  fi
  if hide dialog; then
    sleep 1
    recover
    sleep 1
  fi
  xdotool key Return # keeps 名無しの権兵衛
  gone_box result-closed $Result "$ResultBox" || fail "the result window stayed after the name box"
  alive "after the name box"
  kill "$game" 2>/dev/null || true
  wait "$game" 2>/dev/null || true

  local took=$(($(date +%s) - began))
  local IFS=,
  row "$caption caption | $placed | $rounds × clicks before the level button, then a game | ${notes[*]} | result $result | $second ms | ${took} s"
  unset IFS
  down
}

# boxes: the restart question, the About window and the list of best scores, each hidden by
# the desktop's own means and brought back with a click on the game, then answered.
boxes() {
  at "$board" main cmdMenu # 始めから
  box_back "restart question"
  xdotool key Escape # いいえ
  sleep 0.5
  at "$board" main mThis # ﾍﾙﾌﾟ(&H)
  find_box about $Link any || fail "ﾍﾙﾌﾟ(&H) showed no About window"
  box_back "About window"
  at "$BOX" about cmdOK
  gone_box about-closed $Link any || fail "OK left the About window open"
  at "$board" main mFile # ｹﾞ-ﾑ(&G), then ﾊｲｽｺｱ(&H)
  sleep 0.5
  xdotool key h
  box_back "list of best scores"
  xdotool key Escape
  sleep 0.5
  alive "after the boxes"
}
# box_back NAME: the box open now is on the screen, offers no title-bar button, and comes
# back with one click on the game once the desktop has hidden it.
box_back() {
  sleep 0.8
  if [ "$session" = x11 ]; then
    local b
    b=$(x_dialog "$game") || fail "the $1 did not open"
    no_buttons "$b" "the $1"
  fi
  hide dialog || return 0
  sleep 1
  recover
  sleep 0.8
  if [ "$session" = x11 ]; then
    wait_for 5 x_dialog "$game" || fail "the $1 did not come back"
  elif [ "$caption" = own ]; then
    find_box "$1-back" $Caption any || fail "the $1 did not come back"
  fi
}

echo "| desktop | dialogs wear | level menu | the orders tried | hidden, minimised, closed | result window | second start | wall time |" >"$tmp/table"
echo "|---|---|---|---|---|---|---|---|" >>"$tmp/table"
for d in ${HAKORON_DESKTOPS:-mutter-x11 mutter-wayland kwin-x11 kwin-wayland sway weston openbox}; do
  desktop "$d"
done
cat "$tmp/table"
echo "desktops: on every desktop the game lived through clicks before the level button, hidden and minimised dialogs and boxes, the close box under a dialog and scale 2, and stayed playable"
echo "screenshots: $logs"
