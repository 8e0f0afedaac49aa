#!/usr/bin/env bash
# closure.sh [BUILD]: what installing the game's libraries brings onto a bare
# system, against a bare Qt Widgets program: the Debian packages and their
# installed size, from apt's local package lists (no network) and an empty
# dpkg status, so every package counts as missing. The game's packages are
# those of the libraries it links, those it opens at run time, and Qt's xcb
# plugins; the floor is the same for bench/bare_window.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$top/build}" && pwd)
for p in bench/bare_window bin/hakoron; do
  [ -x "$build/$p" ] || { echo "missing $build/$p: build bench/ first"; exit 1; }
done
# The libraries the game opens itself, after its first paint.
opened=(libasound2)

tmp=$(mktemp -d /tmp/hakoron-closure.XXXXXX)
trap 'rm -rf "$tmp"' EXIT
: >"$tmp/status"

# The packages that hold a program's shared libraries.
owners() {
  ldd "$1" | awk '$3 ~ /^\// {print $3}' | while read -r lib; do
    dpkg -S "*/$(basename "$lib")" 2>/dev/null | sed -n '1s/:.*//p'
  done | sed 's/:amd64$//; s/:[a-z0-9]*$//' | sort -u
}

# Packages and KiB that installing "$@" brings onto an empty system.
closure() {
  apt-get -s -o Dir::State::status="$tmp/status" -o Debug::NoLocking=1 install --no-install-recommends "$@" \
    2>/dev/null | awk '/^Inst / {gsub(/[()]/, "", $3); print $2 "=" $3}' >"$tmp/inst"
  [ -s "$tmp/inst" ] || { echo "apt-get found nothing: run apt-get update once" >&2; exit 1; }
  apt-cache show $(cat "$tmp/inst") 2>/dev/null | awk '
    /^Package:/ {p = $2} /^Installed-Size:/ {if (!(p in seen)) {seen[p] = 1; n++; k += $2}}
    END {print n, k}'
}

floor_pkgs=$(owners "$build/bench/bare_window" | tr '\n' ' ')
game_pkgs=$(owners "$build/bin/hakoron" | tr '\n' ' ')
read -r fn fk < <(closure $floor_pkgs qt6-qpa-plugins)
read -r gn gk < <(closure $game_pkgs "${opened[@]}" qt6-qpa-plugins)
cp "$tmp/inst" "$tmp/game"
closure $floor_pkgs qt6-qpa-plugins >/dev/null
extra=$(comm -13 <(sed 's/=.*//' "$tmp/inst" | sort) <(sed 's/=.*//' "$tmp/game" | sort) | tr '\n' ' ')

echo "bare Qt Widgets program: $fn packages, $((fk / 1024)) MB (from an empty system: libc and all)"
echo "the game's libraries:    $gn packages, $((gk / 1024)) MB"
awk -v n="$((gn - fn))" -v k="$((gk - fk))" 'BEGIN {
  printf "over the bare program:   %d packages, %.1f MB (goal <= 25 packages and <= 20 MB)\n", n, k / 1024 }'
echo "those packages: ${extra:-none}"
if grep -Eq 'multimedia|gstreamer|libav|ffmpeg' "$tmp/game"; then echo "a media framework is among them"; fi
