#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# measure.sh [BUILD] [ROUNDS] [PACE_SECONDS]: the speed figures of docs/measurements.md,
# each beside its goal, under a private Xvfb:
#   start-up: ROUNDS paired rounds (default 21), each starting a bare Qt window,
#   a bare window with one label in each of the game's faces, the game, and an
#   identical copy of the game (the control, whose ratio to the game is the
#   noise of the run), in an order that turns each round; medians of each
#   round's ratios;
#   CPU over 20 s of a running beginner game, as a share of one core, and peak
#   memory against the two probes;
#   pace: a die's creation to its landing against 63 x the interval;
#   the Google Benchmark figures of the tick and of a landing;
#   the install closure (bench/closure.sh) and, where PulseAudio is installed,
#   the sound through a pause (bench/sound_pause.sh).
# Each program meets what a desktop gives it: a runtime folder on tmpfs, a
# private D-Bus session bus (with dbus-daemon installed; without one, Qt's
# first label starts dbus-launch, 10 ms), and with PulseAudio installed a
# private PulseAudio server with a null sink, so the game opens its sound as
# on a desktop; without it the game runs without sound.
# Needs xvfb, xdotool; bench/ built in BUILD (default build/).
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
source "$top/scripts/lib.sh" # read_layout, control, press
build=$(cd "${1:-$top/build}" && pwd)
rounds=${2:-21}
pace_seconds=${3:-90}
for p in bench/onscreen bench/bare_window bench/pace bin/hakoron; do
  [ -x "$build/$p" ] || { echo "missing $build/$p: build bench/ first"; exit 1; }
done

export LC_ALL=C.UTF-8
shm=/tmp
[ -d /dev/shm ] && [ -w /dev/shm ] && shm=/dev/shm # the lock file's fdatasync costs ms on a disk
tmp=$(mktemp -d "$shm/hakoron-measure.XXXXXX")
mkdir -p "$tmp/xdg" "$tmp/home"
chmod 700 "$tmp/xdg"
# Copies, so no hakoron.ini lands in the build; the control is the same file again.
cp -r "$build/bin" "$tmp/bin"
cp "$tmp/bin/hakoron" "$tmp/bin/hakoron-control"
cp "$build/bench/bare_window" "$build/bench/pace" "$tmp/bin/"
export XDG_RUNTIME_DIR=$tmp/xdg HOME=$tmp/home XDG_DATA_HOME=$tmp/home/data XDG_CONFIG_HOME=$tmp/home/config
export QT_QPA_PLATFORM=xcb
unset DBUS_SESSION_BUS_ADDRESS PULSE_SERVER

xvfb='' pulse='' bus='' running=
cleanup() {
  for p in $running $xvfb $pulse $bus; do kill "$p" 2>/dev/null || true; done
  rm -rf "$tmp"
}
trap cleanup EXIT

Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp -noreset 3>"$tmp/display" 2>"$tmp/xvfb.log" &
xvfb=$!
for _ in $(seq 100); do [ -s "$tmp/display" ] && break; sleep 0.1; done
DISPLAY=:$(head -n1 "$tmp/display")
export DISPLAY

if command -v dbus-daemon >/dev/null; then
  dbus-daemon --session --fork --print-address=3 --print-pid=4 3>"$tmp/bus" 4>"$tmp/bus.pid"
  bus=$(cat "$tmp/bus.pid")
  DBUS_SESSION_BUS_ADDRESS=$(cat "$tmp/bus")
  export DBUS_SESSION_BUS_ADDRESS
else
  echo "no dbus-daemon: each program with a label starts dbus-launch"
fi

sound="none: no PulseAudio here, so the game plays without sound"
if command -v pulseaudio >/dev/null && command -v pactl >/dev/null; then
  env -u DISPLAY -u DBUS_SESSION_BUS_ADDRESS pulseaudio -n --daemonize=no --exit-idle-time=-1 --use-pid-file=no --disallow-exit \
    -L "module-null-sink sink_name=null rate=44100" \
    -L "module-native-protocol-unix auth-anonymous=1" >"$tmp/pulse.log" 2>&1 &
  pulse=$!
  for _ in $(seq 50); do pactl info >/dev/null 2>&1 && break; sleep 0.1; done
  # ALSA's default device is the private server, whatever the machine's own set-up.
  echo 'pcm.!default { type pulse }' >"$tmp/asound.conf"
  export ALSA_CONFIG_PATH=$tmp/asound.conf
  sound="a private PulseAudio null sink, reached through ALSA's pulse plugin"
fi
echo "sound: $sound"

median() { tr ' ' '\n' | sed '/^$/d' | sort -g | awk '{a[NR] = $1} END {print a[int((NR + 1) / 2)]}'; }
# The median and the middle half (quartiles) of the numbers on stdin.
spread() {
  tr ' ' '\n' | sed '/^$/d' | sort -g | awk '{a[NR] = $1} END {
    if (NR == 0) {print "no rounds"; exit}
    printf "%.2f (middle half %.2f to %.2f, %d rounds)", a[int((NR + 1) / 2)], a[int((NR + 3) / 4)], a[int((3 * NR + 3) / 4)], NR }'
}
onscreen() { (cd "$tmp/bin" && "$build/bench/onscreen" "$@" 2>>"$tmp/onscreen.log") || echo fail; }
ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; } # user + system, all threads
hwm() { awk '/VmHWM/ {print $2}' "/proc/$1/status"; } # kB
titled() { xdotool search --onlyvisible --name "$1" 2>/dev/null | head -n1 || true; }
hz=$(getconf CLK_TCK)

# Where the windows stand, from the program (wm_tour --layout), never copied here.
read_layout "$build"
read -r mx my _ <<<"$(control menu anchor)"
read -r bx by _ <<<"$(control main board)"
# A point just inside the level menu's pink (the bare window is pink all over).
# shellcheck disable=SC2054 # each word a point or a colour, X,Y and R,G,B
pink=("$((mx + 2)),$((my + 2))" 255,192,255)
# The board's field at board (100, 40), where the level menu never covers it; then the level menu.
# shellcheck disable=SC2054 # as pink
game_targets=('ハコロン' "$((bx + 100)),$((by + 40))" 160,255,160 $'\u3000' "${pink[@]}")
run() {
  case $1 in
  bare) onscreen bare "${pink[@]}" -- ./bare_window ;;
  faces) onscreen bare "${pink[@]}" -- ./bare_window faces ;;
  game) onscreen "${game_targets[@]}" -- ./hakoron ;;
  control) onscreen "${game_targets[@]}" -- ./hakoron-control ;;
  esac
}

echo "== start-up, ms to on screen: $rounds rounds, the order turned each round"
kinds=(bare faces game control)
: >"$tmp/rounds"
for r in $(seq 0 $((rounds - 1))); do
  declare -A got=()
  for i in 0 1 2 3; do
    k=${kinds[$(((i + r) % 4))]}
    got[$k]=$(run "$k")
    [[ ${got[$k]} != *fail* ]] || echo "(round $((r + 1)): $k did not show: $(tail -n1 "$tmp/onscreen.log"))"
  done
  # bare faces game-main game-menu control-main control-menu
  echo "${got[bare]} ${got[faces]} ${got[game]} ${got[control]}" >>"$tmp/rounds"
  unset got
done
grep -v fail "$tmp/rounds" >"$tmp/ok" || true
failed=$((rounds - $(wc -l <"$tmp/ok")))
[ "$failed" -eq 0 ] || echo "($failed rounds left out)"
col() { awk -v c="$1" '{print $c}' "$tmp/ok" | median; }
ratio() { awk -v a="$1" -v b="$2" '{print $a / $b}' "$tmp/ok" | spread; }
printf "%-34s %6s ms\n" "bare Qt window" "$(col 1)" "probe: one label in each face" "$(col 2)" \
  "game: main window painted" "$(col 3)" "game: level menu painted" "$(col 4)" \
  "control: level menu painted" "$(col 6)"
echo "level menu / bare window:  $(ratio 4 1)   goal <= 1.5"
echo "level menu / probe:        $(ratio 4 2)   goal <= 1.15"
echo "main window / bare window: $(ratio 3 1)"
echo "probe / bare window:       $(ratio 2 1)"
echo "control / game, the noise: $(ratio 6 4)"

echo "== a running beginner game over 20 s"
(cd "$tmp/bin" && exec ./hakoron) >"$tmp/game.log" 2>&1 &
game=$!
running=$game
for _ in $(seq 100); do [ -n "$(titled $'^\u3000$')" ] && break; sleep 0.1; done
menuwin=$(titled $'^\u3000$')
[ -n "$menuwin" ] || { echo "no level menu"; exit 1; }
press "$menuwin" menu cmdMod0 # ゲーム(初級)
sleep 1
c0=$(ticks "$game") x0=$(ticks "$xvfb")
threads() { for t in /proc/"$1"/task/*; do echo "$(cat "$t/comm") $(awk '{print $14 + $15}' "$t/stat")"; done; }
threads "$game" >"$tmp/threads0"
sleep 20
c1=$(ticks "$game") x1=$(ticks "$xvfb")
ended=$(titled '^ゲーム終了$')
threads "$game" >"$tmp/threads1"
game_hwm=$(hwm "$game")
kill "$game"
wait "$game" 2>/dev/null || true
running=
[ -z "$ended" ] || echo "(the game ended within the 20 s: its result window was up at the end)"
awk -v c="$((c1 - c0))" -v x="$((x1 - x0))" -v hz="$hz" 'BEGIN {
  printf "CPU %.2f %% of one core (goal <= 2 %%); ", 100 * c / hz / 20
  printf "the X server drawing it: %.2f %%\n", 100 * x / hz / 20 }'
echo "by thread, ms over the 20 s:"
awk -v hz="$hz" 'NR == FNR {a[$1] += $2; next} {b[$1] += $2}
  END {for (k in b) printf "  %-16s %d\n", k, (b[k] - a[k]) * 1000 / hz}' \
  "$tmp/threads0" "$tmp/threads1" | sort -k2 -n -r
[ ! -s "$tmp/game.log" ] || sed 's/^/game said: /' "$tmp/game.log"

probe_hwm() {
  (cd "$tmp/bin" && exec ./bare_window "$@") >/dev/null 2>&1 &
  local pid=$!
  running=$pid
  sleep 3
  hwm "$pid"
  kill "$pid"
  wait "$pid" 2>/dev/null || true
  running=
}
bare_hwm=$(for _ in 1 2 3; do probe_hwm; done | median)
faces_hwm=$(for _ in 1 2 3; do probe_hwm faces; done | median)
awk -v g="$game_hwm" -v b="$bare_hwm" -v f="$faces_hwm" 'BEGIN {
  printf "peak memory %.1f MB against the bare window %.1f MB: %.2f x (goal <= 1.5)\n", g / 1024, b / 1024, g / b
  printf "            against the probe %.1f MB: %.2f x\n", f / 1024, g / f }'

echo "== pace over $pace_seconds s of beginner games"
(cd "$tmp/bin" && ./pace "$pace_seconds") 2>/dev/null

if [ -x "$build/bench/bench_rules" ]; then
  echo "== Google Benchmark"
  "$build/bench/bench_rules" --benchmark_min_time=0.5 2>/dev/null | sed -n '/^Benchmark/,$p'
fi

echo "== install closure"
"$top/bench/closure.sh" "$build"

echo "== sound through a pause"
if [ -n "$pulse" ]; then
  "$top/bench/sound_pause.sh" "$build"
else
  echo "needs the Debian packages pulseaudio and pulseaudio-utils"
fi
