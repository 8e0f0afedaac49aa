#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# closure.sh [DEB] [BUILD]: what installing the package brings onto a bare Debian 12
# root, over a bare Qt Widgets program: the Debian packages and their installed
# size (MB of 10^6 bytes), without Recommends and with them (apt's default). The root is
# scripts/bare-root.sh's, made once (the one network use) and kept in HAKORON_BARE_ROOT
# (default /var/tmp/hakoron-bare-root); apt then only simulates, from the host's package
# lists, against that root's dpkg status.
# The floor is the packages of bench/bare_window's libraries and Qt's xcb plugins.
#   DEB    the package (default: build-package/hakoron_*.deb, as scripts/ci-package.sh leaves it)
#   BUILD  a build folder with bench/ built (default: build)
# It also gives, as before, the closure of the game's own libraries alone (those it links and
# ALSA's, which it opens), without the fonts and what the package recommends.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
debs=("$top"/build-package/hakoron_*_*.deb) # not hakoron-dbgsym_*
deb=$(realpath "${1:-${debs[0]}}")
build=$(cd "${2:-$top/build}" && pwd)
for p in bench/bare_window bin/hakoron; do
  [ -x "$build/$p" ] || { echo "missing $build/$p: build bench/ first" >&2; exit 1; }
done
source "$top/scripts/bare-root.sh"
make_bare_root
root=$bare_root

# The packages that hold a program's shared libraries.
owners() {
  ldd "$1" | awk '$3 ~ /^\// {print $3}' | while read -r lib; do
    dpkg -S "*/$(basename "$lib")" 2>/dev/null | sed -n '1s/:.*//p'
  done | sed 's/:amd64$//; s/:[a-z0-9]*$//' | sort -u
}

# closure RECOMMENDS PACKAGE...: the new packages (name=version) apt would install onto the
# root; an upgrade of one the root has is no new package.
closure() {
  local recommends=$1
  shift
  apt-get -s -o Dir::State::status="$root/var/lib/dpkg/status" -o Debug::NoLocking=1 \
    -o APT::Install-Recommends="$recommends" install "$@" 2>/dev/null |
    awk '/^Inst / && $3 !~ /^\[/ {gsub(/[()]/, "", $3); print $2 "=" $3}' | sort
}

# KiB the listed packages take installed; the package itself from its own control file.
kib() {
  local k=0 line size
  while read -r line; do
    case ${line%%=*} in
    hakoron) size=$(dpkg-deb -f "$deb" Installed-Size) ;;
    *) size=$(apt-cache show "$line" 2>/dev/null | awk '/^Installed-Size:/ {print $2; exit}') ;;
    esac
    k=$((k + ${size:-0}))
  done
  echo "$k"
}

mapfile -t floor < <(owners "$build/bench/bare_window")
echo "package: $deb"
echo "bare root: $(grep -c '^Package:' "$root/var/lib/dpkg/status") packages installed by debootstrap"
for recommends in false true; do
  closure "$recommends" "${floor[@]}" qt6-qpa-plugins >"$root.floor"
  closure "$recommends" "${floor[@]}" qt6-qpa-plugins "$deb" >"$root.game"
  if [ ! -s "$root.floor" ] || ! grep -q '^hakoron=' "$root.game"; then
    echo "apt found nothing: run apt-get update once" >&2
    exit 1
  fi
  extra=$(comm -13 "$root.floor" "$root.game")
  n=$(grep -c . <<<"$extra")
  awk -v r="$recommends" -v n="$n" -v k="$(kib <<<"$extra")" -v f="$(wc -l <"$root.floor")" -v fk="$(kib <"$root.floor")" 'BEGIN {
    printf "%s Recommends: bare Qt Widgets %d packages, %.1f MB; the game over it: +%d packages, +%.1f MB\n",
      (r == "true" ? "with" : "without"), f, fk * 1024 / 1e6, n, k * 1024 / 1e6 }'
  echo "  ${extra//$'\n'/ }"
done
mapfile -t own < <(owners "$build/bin/hakoron")
closure false "${floor[@]}" qt6-qpa-plugins >"$root.floor"
closure false "${own[@]}" libasound2 qt6-qpa-plugins >"$root.game"
extra=$(comm -13 "$root.floor" "$root.game")
awk -v n="$(grep -c . <<<"$extra")" -v k="$(kib <<<"$extra")" 'BEGIN {
  printf "the game'"'"'s libraries alone over it: +%d packages, +%.1f MB\n", n, k * 1024 / 1e6 }'
echo "  ${extra//$'\n'/ }"
rm -f "$root.floor" "$root.game"
