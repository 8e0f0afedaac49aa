#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The built program under a real X server: it shows its window, whatever a
# launcher passes it; a second copy ends at once, showing and writing
# nothing, with no session bus; a lock and a socket left by a killed copy do
# not block the next start, and a stale file in the socket's place neither.
#   second_copy.sh BINDIR
set -euo pipefail
bindir=$1
# shellcheck source=SCRIPTDIR/../../scripts/lib.sh
source "$(dirname "$0")/../../scripts/lib.sh"

work=$(mktemp -d) x=$(mktemp -d)
pids=()
trap 'kill -9 $(jobs -p) 2>/dev/null || true; end_started; rm -rf "$work" "$x"' EXIT
cp -r "$bindir/hakoron" "$bindir/wav" "$work/"
# xdotool finds no Japanese title under the C locale, the one a bare environment has.
export XDG_RUNTIME_DIR="$work/runtime" QT_QPA_PLATFORM=xcb LC_ALL=C.UTF-8
mkdir -m 700 "$XDG_RUNTIME_DIR"
private_xvfb "$x"

windows() { xdo search --onlyvisible --name '^ハコロン$' 2>/dev/null | wc -l; }
wait_for_window() {
  for _ in $(seq 100); do [ "$(windows)" -ge 1 ] && return 0; sleep 0.1; done
  echo "no window appeared"; return 1
}

"$work/hakoron" --unknown-option picture.png %U >/dev/null 2>&1 &
first=$!
wait_for_window
before=$(ls -A "$work")

start=$(date +%s%N)
timeout 10 env -u DBUS_SESSION_BUS_ADDRESS DESKTOP_STARTUP_ID=second_TIME0 "$work/hakoron" >/dev/null 2>&1 ||
  { echo "second copy failed or hung: $?"; exit 1; }
elapsed=$(( ($(date +%s%N) - start) / 1000000 ))
echo "second copy ended after ${elapsed} ms"
[ "$(windows)" -eq 1 ] || { echo "a second main window appeared"; exit 1; }
[ "$(ls -A "$work")" = "$before" ] || { echo "the second copy wrote into the program folder"; exit 1; }
kill -0 $first || { echo "the first copy did not survive"; exit 1; }

kill -9 $first
wait $first 2>/dev/null || true
ls "$XDG_RUNTIME_DIR"/hakoron.lock >/dev/null || { echo "expected a lock left behind"; exit 1; }
[ -S "$XDG_RUNTIME_DIR"/hakoron.socket ] || { echo "expected a socket left behind"; exit 1; }
"$work/hakoron" >/dev/null 2>&1 &
third=$!
wait_for_window
# The new holder listens again: a later start still ends at once.
timeout 10 "$work/hakoron" >/dev/null 2>&1 || { echo "a start beside the new holder failed or hung: $?"; exit 1; }
[ "$(windows)" -eq 1 ] || { echo "a second main window appeared beside the new holder"; exit 1; }
kill -9 $third
wait $third 2>/dev/null || true
# A plain file where the socket goes: the next start still runs.
rm -f "$XDG_RUNTIME_DIR"/hakoron.socket
echo stale >"$XDG_RUNTIME_DIR"/hakoron.socket
"$work/hakoron" >/dev/null 2>&1 &
fourth=$!
wait_for_window
kill $fourth
echo "ok"
