#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# With no display to open, or one named that does not open (no server, refused,
# not authorised; X11 and Wayland, chosen by hand too), the program says so in
# one line naming the display and why, and exits 1, before Qt would abort,
# touching nothing; with one it starts as ever, its title readable to older
# tools under the C locale too.
#   no_display.sh BINDIR
set -euo pipefail
bindir=$1
# shellcheck source=SCRIPTDIR/../../scripts/lib.sh
source "$(dirname "$0")/../../scripts/lib.sh"

work=$(mktemp -d)
pids=()
trap 'end_started; rm -rf "$work"' EXIT
mkdir "$work/program" "$work/home" "$work/x"
mkdir -m 700 "$work/runtime"
cp -r "$bindir/hakoron" "$bindir/wav" "$work/program/"
snapshot() { (cd "$work" && find program home runtime | sort); }
before=$(snapshot)
run() {
  env -i PATH=/usr/bin:/bin HOME="$work/home" XDG_RUNTIME_DIR="$work/runtime" "$@" \
    timeout 10 "$work/program/hakoron" >"$work/stdout" 2>"$work/stderr"
}

# An X server that lets in only who has its cookie (an authority file made here: any display,
# MIT-MAGIC-COOKIE-1, sixteen bytes), for a start that has none.
mkdir "$work/locked"
printf '\377\377\000\000\000\000\000\022MIT-MAGIC-COOKIE-1\000\0200123456789abcdef' >"$work/locked/authority"
Xvfb -displayfd 3 -auth "$work/locked/authority" -screen 0 640x480x24 -nolisten tcp -noreset \
  3>"$work/locked/display" 2>"$work/locked/xvfb.log" &
pids+=($!)
wait_for 10 test -s "$work/locked/display" || { echo "Xvfb did not start: $(cat "$work/locked/xvfb.log")"; exit 1; }
locked=:$(cat "$work/locked/display")
before=$(snapshot)

status=0
for case in "no display at all" "an X11 session type" "a Wayland socket that is not there" "WAYLAND_DISPLAY by hand" \
  "an X display with no server" "a closed ssh forward" "an X display without its authority" "X11 by hand, no DISPLAY" \
  "X11 by hand, no server"; do
  case $case in
  "no display at all") vars=() want='^hakoron: no display to open: .*DISPLAY or WAYLAND_DISPLAY' ;;
  "an X11 session type") vars=(XDG_SESSION_TYPE=x11) want='^hakoron: no display to open: .*DISPLAY or WAYLAND_DISPLAY' ;;
  "a Wayland socket that is not there")
    vars=(WAYLAND_DISPLAY=wayland-9) want="^hakoron: cannot open the Wayland display \"wayland-9\" (WAYLAND_DISPLAY): no socket $work/runtime/wayland-9\\.\$" ;;
  "WAYLAND_DISPLAY by hand")
    vars=(QT_QPA_PLATFORM=wayland WAYLAND_DISPLAY=nowhere) want='"nowhere" (WAYLAND_DISPLAY): no socket .*(QT_QPA_PLATFORM=wayland)\.$' ;;
  "an X display with no server") vars=(DISPLAY=:987) want='^hakoron: cannot open the X display ":987" (DISPLAY): no X server there' ;;
  "a closed ssh forward") # refused, or no network at all where a build cuts it; by address, as a build root may have no /etc/hosts
    vars=(DISPLAY=127.0.0.1:99) want='^hakoron: cannot open the X display "127.0.0.1:99" (DISPLAY): .*127.0.0.1:6099' ;;
  "an X display without its authority")
    vars=(DISPLAY="$locked" XAUTHORITY="$work/none") want="^hakoron: cannot open the X display \"$locked\" (DISPLAY): not authorised" ;;
  "X11 by hand, no DISPLAY") vars=(QT_QPA_PLATFORM=xcb) want='^hakoron: cannot open an X display: DISPLAY is not set (QT_QPA_PLATFORM=xcb)\.$' ;;
  "X11 by hand, no server") vars=(QT_QPA_PLATFORM=xcb DISPLAY=:987) want='":987" (DISPLAY): no X server there .*(QT_QPA_PLATFORM=xcb)\.$' ;;
  esac
  code=0
  run "${vars[@]}" || code=$?
  # 1, not Qt's abort (134) with its core dump.
  [ "$code" -eq 1 ] || { echo "$case: exit $code, not 1: $(cat "$work/stderr")"; status=1; }
  if [ "$(wc -l <"$work/stderr")" -ne 1 ] || ! grep -q -- "$want" "$work/stderr"; then
    echo "$case: not the one line ($want): $(cat "$work/stderr")"
    status=1
  fi
  [ ! -s "$work/stdout" ] || { echo "$case: wrote to stdout"; status=1; }
  [ "$(snapshot)" = "$before" ] || { echo "$case: files changed:"; diff <(echo "$before") <(snapshot) || true; status=1; }
done

# A display there: the window shows, whatever else is unset.
private_xvfb "$work/x"
env -i PATH=/usr/bin:/bin HOME="$work/home" XDG_RUNTIME_DIR="$work/runtime" DISPLAY="$DISPLAY" \
  ${DBUS_SESSION_BUS_ADDRESS:+DBUS_SESSION_BUS_ADDRESS="$DBUS_SESSION_BUS_ADDRESS"} \
  "$work/program/hakoron" >"$work/stdout" 2>"$work/stderr" &
pids+=($!)
if ! wait_for 20 xdo search --onlyvisible --pid "${pids[-1]}" --name '^ハコロン$'; then
  echo "with DISPLAY set, no window: $(cat "$work/stderr")"
  status=1
else
  # The empty environment's C locale: Xlib writes the legacy title in the locale's encoding.
  win=$(xdo search --onlyvisible --pid "${pids[-1]}" --name '^ハコロン$' | head -n 1)
  title=$(LC_ALL=C.UTF-8 xprop -id "$win" WM_NAME)
  grep -q '= "ハコロン"$' <<<"$title" || { echo "under the C locale the legacy title reads: $title"; status=1; }
fi
[ "$status" -eq 0 ] && echo ok
exit "$status"
