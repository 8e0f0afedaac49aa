#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Installs the Debian packages that are missing, and only those.
#   scripts/setup.sh          what building and playing need: debian/control's
#                             Build-Depends without the tests' (<!nocheck>), and
#                             what the package depends on and recommends
#   scripts/setup.sh --test   that, the tests' Build-Depends, and the tools of the
#                             checks in scripts/ci-*.sh
#   scripts/setup.sh --core   what building and playing need, and the tests' Build-Depends:
#                             enough for the CTest suite alone (./test.sh --core)
#   scripts/setup.sh --list   the packages of --test, one a line; installs nothing
# Works as root, or through sudo, which asks for a password where a terminal is there;
# without either it says what to do and which packages are missing. It waits while
# another apt or dpkg holds the package lock.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
test=false core=false
[ "${1:-}" = --test ] && test=true
[ "${1:-}" = --list ] && test=true
[ "${1:-}" = --core ] && core=true

# The first name of each entry of a field of debian/control; "nocheck" only the
# entries of the tests, "build" only the others. Substitutions such as ${shlibs:Depends} are left out,
# and so is debhelper, which only the package's build needs (--test brings it).
field() {
    local which=$2
    awk -v want="$1" -v which="$2" '
        /^[^ \t]/ { on = index($0, want ":") == 1; sub(/^[^:]*:/, "") }
        on { print }' "$top/debian/control" | tr ',' '\n' | while read -r entry; do
        name=${entry%% *}
        # shellcheck disable=SC2016 # a literal "${", the start of a substitution
        case $name in "" | '${'* | debhelper-compat) continue ;; esac
        case $which:$entry in
        nocheck:*'<!nocheck>'*) echo "$name" ;;
        build:*'<!nocheck>'*) ;;
        *) [ "$which" = nocheck ] || echo "$name" ;;
        esac
    done
}

packages=(build-essential)
# add FIELD WHICH: the field's packages added to the list.
add() {
    local more
    mapfile -t more < <(field "$1" "$2")
    packages+=("${more[@]}")
}
add Build-Depends build
add Depends all
add Recommends all
if $core || $test; then add Build-Depends nocheck; fi
if $test; then
    packages+=(
        # the program's checks under X11 and Wayland, and the pictures they take
        xauth imagemagick x11-utils openbox weston strace
        # the desktops of scripts/ci-desktops.sh, and the user sway runs as
        mutter dbus kwin-wayland kwin-x11 kwin-style-breeze sway grim xwayland util-linux passwd python3
        # the sanitizers, the fuzzer and the benchmarks, and the sources' layout (ci-format.sh)
        clang libclang-rt-14-dev libbenchmark-dev clang-format
        # the package's checks (git lists the tree where it is a clone), and the other face the game accepts
        dpkg-dev debhelper devscripts licensecheck git lintian desktop-file-utils appstream man-db fonts-noto-cjk
        # the install closure in a bare root (bench/closure.sh)
        debootstrap)
fi

# --list: the packages, one a line, and nothing installed (scripts/check-tools.py reads them).
if [ "${2:-}" = --list ] || [ "${1:-}" = --list ]; then
    printf '%s\n' "${packages[@]}"
    exit 0
fi

missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

say() { echo "setup: $*" >&2; }
as_root=()
if [ "$(id -u)" -ne 0 ]; then
    if ! command -v sudo >/dev/null; then
        say "these Debian packages are missing: ${missing[*]}"
        say "installing them needs root, and there is no sudo here: run this again as root, or install sudo and allow yourself to use it"
        exit 1
    fi
    if (: </dev/tty) 2>/dev/null; then
        as_root=(sudo) # asks for the password on the terminal if it must
    elif sudo -n true 2>/dev/null; then
        as_root=(sudo -n)
    else
        say "these Debian packages are missing: ${missing[*]}"
        say "sudo needs a password, and there is no terminal to ask for it on: run this again from a terminal, or as root"
        exit 1
    fi
fi

# Another apt or dpkg (a new machine's first unattended upgrades, a software centre) holding the
# package lock: wait for it, saying so, rather than fail.
locks=(/var/lib/dpkg/lock-frontend /var/lib/dpkg/lock /var/lib/apt/lists/lock /var/cache/apt/archives/lock)
holder() {
    local pid path
    while read -r pid path; do
        for l in "${locks[@]}"; do
            [ "$path" = "$l" ] && { echo "$(cat "/proc/$pid/comm" 2>/dev/null || echo "process") (process $pid)"; return 0; }
        done
    done < <(lslocks -n -r -o PID,PATH 2>/dev/null)
    return 1
}
wait_for_lock() {
    local who said=
    while who=$(holder); do
        [ -n "$said" ] || say "waiting for $who to let go of the package lock ($1 then goes on by itself)"
        said=1
        sleep 2
    done
}
echo "Installing: ${missing[*]}"
# apt's own wait covers the moment between our look and its start.
apt=(apt-get -q -o DPkg::Lock::Timeout=3600)
export DEBIAN_FRONTEND=noninteractive
wait_for_lock "apt-get update"
"${as_root[@]}" "${apt[@]}" update </dev/null
wait_for_lock "the install"
"${as_root[@]}" env DEBIAN_FRONTEND=noninteractive "${apt[@]}" install -y --no-install-recommends "${missing[@]}" </dev/null
