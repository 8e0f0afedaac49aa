#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# With no display to open the program says so in one line and exits 1, before
# Qt would abort, touching nothing; with one it starts as ever, its title
# readable to older tools under the C locale too.
#   no_display.sh BINDIR
set -euo pipefail
bindir=$1
source "$(dirname "$0")/../../scripts/private-x.sh"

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

status=0
for case in "no display at all" "a Wayland socket that is not there" "an X11 session type"; do
  case $case in
  "no display at all") vars=() ;;
  "a Wayland socket that is not there") vars=(WAYLAND_DISPLAY=wayland-9) ;;
  "an X11 session type") vars=(XDG_SESSION_TYPE=x11) ;;
  esac
  code=0
  run "${vars[@]}" || code=$?
  [ "$code" -eq 1 ] || { echo "$case: exit $code, not 1: $(cat "$work/stderr")"; status=1; }
  [ "$(wc -l <"$work/stderr")" -eq 1 ] && grep -q '^hakoron: no display to open: .*DISPLAY or WAYLAND_DISPLAY' "$work/stderr" ||
    { echo "$case: not the one line: $(cat "$work/stderr")"; status=1; }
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
