#!/usr/bin/env bash
# Installs the Debian packages the game needs to build, run and be tested,
# only those that are missing. Works as root or through sudo, with no terminal.
set -euo pipefail

packages=(
  cmake g++ make ninja-build pkg-config
  qt6-base-dev qt6-translations-l10n libasound2-dev libfontconfig-dev qt6-qpa-plugins libgl-dev libxcb1-dev
  fonts-ipafont-gothic fonts-ipafont-mincho fonts-noto-cjk
  xdg-utils
  xvfb xauth xdotool imagemagick x11-utils
  openbox
  clang libclang-rt-14-dev libbenchmark-dev
  desktop-file-utils appstream dpkg-dev file lintian man-db
  weston qt6-wayland
  # tests only: the desktops of scripts/ci-desktops.sh
  mutter dbus kwin-wayland kwin-x11 kwin-style-breeze sway grim xwayland util-linux passwd python3
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
as_root=()
[ "$(id -u)" -eq 0 ] || as_root=(sudo -n)
export DEBIAN_FRONTEND=noninteractive
"${as_root[@]}" apt-get update -q </dev/null
"${as_root[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}" </dev/null
