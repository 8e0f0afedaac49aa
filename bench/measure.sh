#!/usr/bin/env bash
# measure.sh [BUILD] [RUNS] [PACE_SECONDS]: the speed figures of the README,
# each beside its goal, under a private Xvfb:
#   start-up to the level menu on screen against a bare Qt window (median of RUNS);
#   CPU over 20 s of a running beginner game, as a share of one core, and peak
#   memory against the bare window;
#   pace: a die's creation to its landing against 63 x the interval;
#   the Google Benchmark figures of the tick and of a landing.
# Needs xvfb, xdotool and imagemagick; bench/ built in BUILD (default build/).
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$top/build}" && pwd)
runs=${2:-9}
pace_seconds=${3:-90}
for p in bench/onscreen bench/bare_window bench/pace bin/hakoron; do
  [ -x "$build/$p" ] || { echo "missing $build/$p: build bench/ first"; exit 1; }
done

export LC_ALL=C.UTF-8
tmp=$(mktemp -d /tmp/hakoron-measure.XXXXXX)
mkdir -p "$tmp/xdg" "$tmp/home"
chmod 700 "$tmp/xdg"
# Copies, so no hakoron.ini lands in the build.
cp -r "$build/bin" "$tmp/bin"
cp "$build/bench/bare_window" "$build/bench/pace" "$tmp/bin/"
export XDG_RUNTIME_DIR=$tmp/xdg HOME=$tmp/home XDG_DATA_HOME=$tmp/home/data XDG_CONFIG_HOME=$tmp/home/config
export QT_QPA_PLATFORM=xcb

xvfb=
running=
cleanup() {
  for p in $running $xvfb; do kill "$p" 2>/dev/null || true; done
  rm -rf "$tmp"
}
trap cleanup EXIT

Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$tmp/display" 2>"$tmp/xvfb.log" &
xvfb=$!
for _ in $(seq 100); do [ -s "$tmp/display" ] && break; sleep 0.1; done
export DISPLAY=:$(head -n1 "$tmp/display")

median() { tr ' ' '\n' | sed '/^$/d' | sort -n | awk '{a[NR] = $1} END {print a[int((NR + 1) / 2)]}'; }
onscreen() { (cd "$tmp/bin" && "$build/bench/onscreen" "$@" 2>/dev/null) || echo fail; }
ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; } # user + system, all threads
hwm() { awk '/VmHWM/ {print $2}' "/proc/$1/status"; } # kB
window() { xdotool search --onlyvisible --name "$1" 2>/dev/null | head -n1 || true; }
hz=$(getconf CLK_TCK)

echo "== start-up, ms to on screen (median of $runs; runs interleaved)"
bare= text= main= menu=
for _ in $(seq "$runs"); do
  bare="$bare $(onscreen bare 5,100 255,192,255 ./bare_window)"
  text="$text $(onscreen bare 5,100 255,192,255 ./bare_window text)"
  # The board's field at board (100, 100), under an 18-px menu bar.
  main="$main $(onscreen 'ハコロン' 110,128 160,255,160 ./hakoron)"
  menu="$menu $(onscreen $'\u3000' 5,100 255,192,255 ./hakoron)"
done
b=$(echo "$bare" | median) t=$(echo "$text" | median) w=$(echo "$main" | median) m=$(echo "$menu" | median)
echo "bare Qt window                 $b   ($bare )"
echo "bare window with Japanese text $t"
echo "main window painted            $w"
echo "level menu painted             $m   ($menu )"
awk -v m="$m" -v b="$b" 'BEGIN {printf "start-up ratio %.2f (goal <= 1.5)\n", m / b}'

echo "== a running beginner game over 20 s"
(cd "$tmp/bin" && exec ./hakoron) >"$tmp/game.log" 2>&1 &
game=$!
running=$game
for _ in $(seq 100); do [ -n "$(window $'^\u3000$')" ] && break; sleep 0.1; done
menuwin=$(window $'^\u3000$')
[ -n "$menuwin" ] || { echo "no level menu"; exit 1; }
xdotool mousemove --window "$menuwin" 115 95 click 1 # ゲーム(初級), inside the frame the menu draws
sleep 1
c0=$(ticks "$game") x0=$(ticks "$xvfb")
threads() { for t in /proc/"$1"/task/*; do echo "$(cat "$t/comm") $(awk '{print $14 + $15}' "$t/stat")"; done; }
threads "$game" >"$tmp/threads0"
sleep 20
c1=$(ticks "$game") x1=$(ticks "$xvfb")
ended=$(window '^ゲーム終了$')
threads "$game" >"$tmp/threads1"
game_hwm=$(hwm "$game")
kill "$game"
wait "$game" 2>/dev/null || true
[ -z "$ended" ] || echo "(the game ended within the 20 s: its result window was up at the end)"
awk -v c="$((c1 - c0))" -v x="$((x1 - x0))" -v hz="$hz" 'BEGIN {
  printf "CPU %.2f %% of one core (goal <= 2 %%); ", 100 * c / hz / 20
  printf "the X server drawing it: %.2f %%\n", 100 * x / hz / 20 }'
echo "by thread, ms over the 20 s:"
awk -v hz="$hz" 'NR == FNR {a[$1] += $2; next} {b[$1] += $2}
  END {for (k in b) printf "  %-16s %d\n", k, (b[k] - a[k]) * 1000 / hz}' \
  "$tmp/threads0" "$tmp/threads1" | sort -k2 -n -r

(cd "$tmp/bin" && exec ./bare_window) >/dev/null 2>&1 &
barepid=$!
running=$barepid
sleep 3
bare_hwm=$(hwm "$barepid")
kill "$barepid"
wait "$barepid" 2>/dev/null || true
running=
awk -v g="$game_hwm" -v b="$bare_hwm" 'BEGIN {
  printf "peak memory %.1f MB against the bare window %.1f MB: %.2f x (goal <= 1.5)\n", g / 1024, b / 1024, g / b }'

echo "== pace over $pace_seconds s of beginner games"
(cd "$tmp/bin" && ./pace "$pace_seconds") 2>/dev/null

if [ -x "$build/bench/bench_rules" ]; then
  echo "== Google Benchmark"
  "$build/bench/bench_rules" --benchmark_min_time=0.5 2>/dev/null | sed -n '/^Benchmark/,$p'
fi
