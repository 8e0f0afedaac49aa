# SPDX-License-Identifier: MIT
# shellcheck shell=bash
# Sourced by the scripts that run the game on an X server of their own. They
# keep the ids of what they start in the array pids and end those on exit.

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

# popup PID: a drop-down menu of the program is open (Qt shows them as
# override-redirect windows).
popup() {
  local w
  for w in $(xdotool search --onlyvisible --pid "$1" 2>/dev/null); do
    xwininfo -id "$w" 2>/dev/null | grep -q 'Override Redirect State: yes' && return 0
  done
  return 1
}

# game_menu PID: Alt+G until the game menu is open, three times at most: a key pressed in
# the instant the focus comes may reach the program before it has seen it (a player would
# press again).
game_menu() {
  local tries
  for tries in 1 2 3; do
    xdotool key alt+g
    wait_for 2 popup "$1" && return 0
  done
  return 1
}

# Window titles are Japanese: xdotool matches them only under a UTF-8 locale.
xdo() { LC_ALL=C.UTF-8 xdotool "$@"; }

# private_xvfb FOLDER: an Xvfb on a display it picks itself (so copies never
# meet), its log in FOLDER; exports DISPLAY. -noreset: without it the server
# resets when its last client goes (a killed game), and a start during the
# reset fails with "could not connect to display".
private_xvfb() {
  Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp -noreset 3>"$1/display" 2>"$1/xvfb.log" &
  pids+=($!)
  wait_for 10 test -s "$1/display" || { echo "Xvfb did not start: $(cat "$1/xvfb.log")" >&2; return 1; }
  DISPLAY=:$(cat "$1/display")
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
