# SPDX-License-Identifier: MIT
# shellcheck shell=bash
# Sourced by the checks (scripts/ci-*.sh, screenshots.sh, tests/program/): what several of them
# do alike. A check keeps the ids of what it starts in the array pids; begin_check ends those on
# exit, the last first.

# begin_check NAME: the check's temporary folder, tmp; on exit what it started ends, then tmp
# goes: its files stay in logs (build-logs/NAME), less the subfolders of tmp named in the array
# not_kept (a copy of the program, its home); with NAME "" none stay. The hook before_end runs
# first where the check defines one.
begin_check() {
  tmp=$(mktemp -d -t "hakoron-${1:-check}.XXXXXX")
  logs=
  [ -z "$1" ] || logs=$(logs_folder "$1")
  pids=() not_kept=()
  trap end_check EXIT
}
end_check() {
  local d
  end_started
  ! declare -F before_end >/dev/null || before_end || true
  if [ -n "$logs" ]; then
    for d in ${not_kept[@]+"${not_kept[@]}"}; do rm -rf "${tmp:?}/$d"; done
    keep_logs "$tmp" "$logs"
  else
    rm -rf "$tmp"
  fi
}

# fail MESSAGE: the check fails, saying where (context, when the check sets it) and where its logs
# stay; the hook before_fail (a last screenshot) runs first where the check defines one.
fail() {
  ! declare -F before_fail >/dev/null || before_fail || true
  echo "FAIL${context:+ ($context)}: $*" >&2
  [ -z "${logs:-}" ] || echo "logs and screenshots: $logs" >&2
  exit 1
}

# wait_for SECONDS COMMAND...: until the command succeeds.
wait_for() {
  local tenths=$(($1 * 10))
  shift
  for _ in $(seq "$tenths"); do
    "$@" >/dev/null 2>&1 && return 0
    sleep 0.1
  done
  return 1
}

# ended PID: the process has ended.
ended() { ! kill -0 "$1" 2>/dev/null; }

# Window titles are Japanese: xdotool matches them only under a UTF-8 locale.
xdo() { LC_ALL=C.UTF-8 xdotool "$@"; }

# ours PID: the process's mapped windows, one id a line.
ours() { xdotool search --onlyvisible --pid "$1" 2>/dev/null || true; }
# window PID TITLE: the first mapped window of the process whose title matches.
window() { xdo search --all --onlyvisible --pid "$1" --name "$2" 2>/dev/null | head -n 1 || true; }
shown() { [ -n "$(window "$1" "$2")" ]; }
gone() { ! shown "$1" "$2"; }

# popup PID: a drop-down menu of the program is open (Qt shows them as override-redirect
# windows); prints its id.
popup() {
  local w
  for w in $(ours "$1"); do
    xwininfo -id "$w" 2>/dev/null | grep -q 'Override Redirect State: yes' && { echo "$w"; return 0; }
  done
  return 1
}

# game_menu PID: Alt+G until the game menu is open, three times at most: a key pressed in
# the instant the focus comes may reach the program before it has seen it (a player would
# press again).
game_menu() {
  for _ in 1 2 3; do
    xdotool key alt+g
    wait_for 2 popup "$1" && return 0
  done
  return 1
}

# menu_quit PID [JOB]: with the game menu open, E (終了(&E)): the program ends, with status 0.
# JOB is what to wait for where the program runs under another (strace), PID itself by default.
menu_quit() {
  local status=0
  xdotool key e
  wait_for 15 ended "$1" || fail "終了(&E) did not end the program"
  wait "${2:-$1}" || status=$?
  [ "$status" -eq 0 ] || fail "the program ended with status $status"
}

# private_xvfb FOLDER: an Xvfb on a display it picks itself (so copies never
# meet), its log in FOLDER; exports DISPLAY. -noreset: without it the server
# resets when its last client goes (a killed game), and a start during the
# reset fails with "could not connect to display".
private_xvfb() {
  Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp -noreset 3>"$1/display" 2>"$1/xvfb.log" &
  pids+=($!)
  wait_for 10 test -s "$1/display" || { echo "Xvfb did not start: $(cat "$1/xvfb.log")" >&2; return 1; }
  DISPLAY=:$(head -n 1 "$1/display")
  export DISPLAY
}

# end_started: ends what the script started, the last first (clients before their server).
end_started() {
  local i
  for ((i = ${#pids[@]} - 1; i >= 0; i--)); do
    kill "${pids[i]}" 2>/dev/null || true
    wait "${pids[i]}" 2>/dev/null || true
  done
}

# screenshot FILE [WINDOW]: what the X server shows, of the whole screen or of one window.
screenshot() { import -window "${2:-root}" "$1"; }

# area PNG R,G,B: the box WxH+X+Y of the picture's pixels in that colour, or nothing.
area() {
  local box
  box=$(convert "$1" -fill black +opaque "rgb($2)" -fill white -opaque "rgb($2)" -trim \
    -format '%wx%h%X%Y' info: 2>/dev/null)
  [[ "$box" == *-1-1 || -z "$box" ]] || echo "$box" # *-1-1: what trim leaves of a picture with none
}
box_x() { local c=${1#*+}; echo "${c%+*}"; }
box_y() { echo "${1##*+}"; }
box_w() { echo "${1%%x*}"; }
box_h() { local s=${1%%+*}; echo "${s#*x}"; }

# read_layout BUILD: where the controls of the game's windows stand, as the program lays them
# out (tests/windows/wm_tour --layout): one line a control, "WINDOW NAME X Y W H", in pixels of
# the window with its own caption, a window manager's frame not; "WINDOW anchor" is the box of
# the colour that finds the window on a screenshot, "WINDOW window" the window. Sets layout.
read_layout() {
  local tour=$1/tests/windows/wm_tour run
  [ -x "$tour" ] || fail "no $tour (build first)"
  run=$(mktemp -d -t hakoron-layout.XXXXXX)
  layout=$(XDG_RUNTIME_DIR=$run QT_QPA_PLATFORM=offscreen "$tour" --layout) || { rm -rf "$run"; fail "wm_tour --layout failed"; }
  rm -rf "$run"
}
# control WINDOW NAME: "X Y W H" of the control in its window.
control() {
  awk -v w="$1" -v n="$2" '$1 == w && $2 == n {print $3, $4, $5, $6; found = 1} END {exit !found}' <<<"$layout" ||
    fail "no $2 in the $1 layout"
}
# centre WINDOW NAME: "X Y" of the control's centre in its window.
centre() {
  local box x y w h
  box=$(control "$1" "$2") || exit 1
  read -r x y w h <<<"$box"
  echo "$((x + w / 2)) $((y + h / 2))"
}
# spot WINDOW NAME: the control's centre, from the top left of the window's anchor colour.
spot() {
  local c a x y ax ay
  c=$(centre "$1" "$2") || exit 1
  a=$(control "$1" anchor) || exit 1
  read -r x y <<<"$c"
  read -r ax ay _ <<<"$a"
  echo "$((x - ax)) $((y - ay))"
}
# press ID WINDOW NAME: a click on the control, in the X window ID (the client window: the
# window manager's frame lies outside it).
press() {
  local c x y
  c=$(centre "$2" "$3") || exit 1
  read -r x y <<<"$c"
  xdotool mousemove --window "$1" "$x" "$y" click 1
}

# differ PNG PNG BOX: the two screenshots differ within the box WxH+X+Y; sets changed to the
# number of pixels that do.
differ() {
  local a=${1%.png}-box.png b=${2%.png}-box.png
  convert "$1" -crop "$3" +repage "$a"
  convert "$2" -crop "$3" +repage "$b"
  changed=$(compare -metric AE "$a" "$b" null: 2>&1 || true)
  [ "${changed%% *}" -gt 0 ] 2>/dev/null
}

# logs_folder NAME: where a check keeps its screenshots and logs once it ends:
# build-logs/NAME in the tree (HAKORON_LOGS instead of build-logs), never /tmp.
logs_folder() {
  local top
  top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
  echo "${HAKORON_LOGS:-$top/build-logs}/$1"
}

# keep_logs TMP DEST: TMP's files, less its sockets, moved to DEST (the last run's only).
keep_logs() {
  [ -d "$1" ] || return 0
  find "$1" -type s -delete 2>/dev/null || true
  rm -rf "$2"
  mkdir -p "$(dirname "$2")"
  mv "$1" "$2"
}
