#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# sound_pause.sh [BUILD] [RUNS]: is a merge's sound heard during the pause that
# follows it? A private PulseAudio server with a null sink as its only device,
# reached through ALSA's pulse plugin as on a desktop; parec records the sink's
# monitor and bench/loud_onset timestamps each burst of sound; bench/sound_pause
# starts wave 1 with the game's player and blocks its main thread 600 ms, and
# once without the block. A measurement, not a CI step.
# Needs the Debian packages pulseaudio and pulseaudio-utils.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$top/build}" && pwd)
runs=${2:-5}
for tool in pulseaudio parec pactl; do
  command -v "$tool" >/dev/null || { echo "needs $tool (apt-get install pulseaudio pulseaudio-utils)"; exit 1; }
done
[ -x "$build/bench/sound_pause" ] || { echo "build $build first"; exit 1; }

tmp=$(mktemp -d /tmp/hakoron-sound.XXXXXX)
mkdir -p "$tmp/xdg" "$tmp/home"
chmod 700 "$tmp/xdg"
export XDG_RUNTIME_DIR=$tmp/xdg HOME=$tmp/home
unset PULSE_SERVER
# ALSA's default device is the private server, whatever the machine's own set-up.
echo 'pcm.!default { type pulse }' >"$tmp/asound.conf"
export ALSA_CONFIG_PATH=$tmp/asound.conf
pulse='' parec_pid='' detector=
cleanup() {
  for p in $parec_pid $detector $pulse; do kill "$p" 2>/dev/null || true; done
  rm -rf "$tmp"
}
trap cleanup EXIT

# Root may run its own server with -n and explicit modules; no cookie needed.
env -u DISPLAY -u DBUS_SESSION_BUS_ADDRESS pulseaudio -n --daemonize=no --exit-idle-time=-1 --use-pid-file=no --disallow-exit \
  -L "module-null-sink sink_name=null rate=44100" \
  -L "module-native-protocol-unix auth-anonymous=1" >"$tmp/pulse.log" 2>&1 &
pulse=$!
for _ in $(seq 50); do pactl info >/dev/null 2>&1 && break; sleep 0.1; done
pactl info >/dev/null 2>&1 || { cat "$tmp/pulse.log"; exit 1; }

# One recording for the whole session: a null sink that has just gained a
# low-latency reader still finishes the long block it began when idle.
mkfifo "$tmp/pcm"
"$build/bench/loud_onset" <"$tmp/pcm" >"$tmp/bursts" &
detector=$!
parec -d null.monitor --raw --format=s16le --channels=1 --rate=44100 --latency-msec=5 >"$tmp/pcm" 2>/dev/null &
parec_pid=$!
sleep 3

: >"$tmp/plays"
for _ in $(seq "$runs"); do
  for block in 600 0; do
    t=$("$build/bench/sound_pause" "$block" "$build/bin" | awk '/^play/ {print $2}')
    echo "$block $t" >>"$tmp/plays"
    sleep 0.5
  done
done
kill "$parec_pid"
parec_pid=
wait "$detector" || true
detector=

# Each play meets the first burst that starts after it.
awk '
  FNR == NR { if ($1 == "burst") { n++; f[n] = $2; l[n] = $3 } next }
  {
    hit = 0
    for (i = 1; i <= n; i++) if (f[i] >= $2 && f[i] < $2 + 3000000) { hit = i; break }
    key = $1 > 0 ? "window thread blocked " $1 " ms" : "window thread free"
    if (hit) printf "%s\t%d\t%d\n", key, (f[hit] - $2) / 1000, (l[hit] - $2) / 1000
    else printf "%s\t-1\t-1\n", key
  }' "$tmp/bursts" "$tmp/plays" | sort >"$tmp/table"

echo "ms after play(): first and last loud block (medians of $runs runs); wave 1 itself is loud for 238 ms"
cut -f1 "$tmp/table" | uniq | while read -r key; do
  firsts=$(awk -F'\t' -v k="$key" '$1 == k {print $2}' "$tmp/table" | sort -n | tr '\n' ' ')
  lasts=$(awk -F'\t' -v k="$key" '$1 == k {print $3}' "$tmp/table" | sort -n | tr '\n' ' ')
  median() { echo "$1" | tr ' ' '\n' | sed '/^$/d' | awk '{a[NR] = $1} END {print a[int((NR + 1) / 2)]}'; }
  first=$(median "$firsts") last=$(median "$lasts")
  printf "%-30s first %5s  last %5s  heard %4s ms   (every first: %s)\n" \
    "$key" "$first" "$last" $((last - first)) "$firsts"
done
