#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Installs the Debian packages that are missing, and only those.
#   scripts/setup.sh          what building and playing need: debian/control's
#                             Build-Depends without the tests' (<!nocheck>), and
#                             what the package depends on and recommends
#   scripts/setup.sh --test   that, the tests' Build-Depends, and the tools of the
#                             checks in scripts/ci-*.sh
# Works as root, or through sudo, which asks for a password where a terminal is there.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
test=false
[ "${1:-}" = --test ] && test=true

# The first name of each entry of a field of debian/control; "nocheck" only the
# entries of the tests, "build" only the others. Substitutions such as ${shlibs:Depends} are left out,
# and so is debhelper, which only the package's build needs (--test brings it).
field() {
    local which=$2
    awk -v want="$1" -v which="$2" '
        /^[^ \t]/ { on = index($0, want ":") == 1; sub(/^[^:]*:/, "") }
        on { print }' "$top/debian/control" | tr ',' '\n' | while read -r entry; do
        name=${entry%% *}
        case $name in "" | '${'* | debhelper-compat) continue ;; esac
        case $which:$entry in
        nocheck:*'<!nocheck>'*) echo "$name" ;;
        build:*'<!nocheck>'*) ;;
        *) [ "$which" = nocheck ] || echo "$name" ;;
        esac
    done
}

packages=(build-essential $(field Build-Depends build) $(field Depends all) $(field Recommends all))
if $test; then
    packages+=($(field Build-Depends nocheck)
        # the program's checks under X11 and Wayland, and the pictures they take
        xauth imagemagick x11-utils openbox weston strace
        # the desktops of scripts/ci-desktops.sh, and the user sway runs as
        mutter dbus kwin-wayland kwin-x11 kwin-style-breeze sway grim xwayland util-linux passwd python3
        # the sanitizers, the fuzzer and the benchmarks
        clang libclang-rt-14-dev libbenchmark-dev
        # the package's checks, and the other face the game accepts
        dpkg-dev debhelper devscripts lintian desktop-file-utils appstream man-db fonts-noto-cjk
        # the install closure in a bare root (bench/closure.sh)
        debootstrap)
fi

missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
as_root=()
if [ "$(id -u)" -ne 0 ]; then
    # sudo asks on the terminal, if there is one; without, it must not need to ask.
    if (: </dev/tty) 2>/dev/null; then as_root=(sudo); else as_root=(sudo -n); fi
fi
export DEBIAN_FRONTEND=noninteractive
"${as_root[@]}" apt-get update -q </dev/null
"${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "${missing[@]}" </dev/null
