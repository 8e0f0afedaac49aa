#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# ci-clean-root.sh: the project where nobody installed anything by hand, as a build server and a
# new player meet it, each in an overlay over scripts/bare-root.sh's bare Debian 12 root (the root
# itself never changes; the host's apt archive cache is shared, so no package comes twice):
#  1. the package as Debian's build servers build it: the committed tree without .git, only
#     build-essential and what `apt-get build-dep ./` brings, then `dpkg-buildpackage -us -uc -b`
#     (the tests included) with the network cut;
#  2. on another fresh root, the README's two commands from a clean clone: ./play.sh, which must
#     set up, build and start the game (headless, on the offscreen platform; a second start must
#     hand over to it and end at once); then scripts/setup.sh --test with the network, and the
#     test command as CI runs it (.ci/run) with the network cut; nothing it started may be left
#     running and it may add no user.
# Inside the clean root this check does not run again (the root carries /.hakoron-clean-root).
# It needs root (chroot, mounts): run otherwise, it says so and does nothing. Its mounts live in a
# mount namespace of its own, so they go with it however it ends. Logs: build-logs/clean-root/.
# To look into a failure: HAKORON_CLEAN_ROOT_PARTS=readme leaves out the package's build, and
# HAKORON_CLEAN_ROOT_RUN is the command run instead of .ci/run in the clone (as CI=true sh -c).
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
if [ -e /.hakoron-clean-root ]; then
  echo "clean root: this is the clean root itself; the check does not run again inside it"
  exit 0
fi
if [ "$(id -u)" -ne 0 ]; then
  echo "clean root: needs root (chroot and mounts); not run"
  exit 0
fi
[ -n "${HAKORON_CLEAN_ROOT_NS:-}" ] ||
  exec env HAKORON_CLEAN_ROOT_NS=1 unshare --mount --propagation private "$0" "$@"
source "$top/scripts/bare-root.sh"
source "$top/scripts/lib.sh" # logs_folder, keep_logs
make_bare_root

logs=$(logs_folder clean-root)
work=$(mktemp -d /var/tmp/hakoron-clean-root.XXXXXX) # on disk: a root grows to some GB
mkdir -p "$work/logs"
roots=()
context="clean root"
# what_runs R: the processes whose root is R.
what_runs() {
  local p
  for p in /proc/[0-9]*; do
    [ "$(readlink "$p/root" 2>/dev/null)" = "$1" ] && echo "${p#/proc/}"
  done
  return 0
}
root_down() {
  local p
  for p in $(what_runs "$1"); do kill -9 "$p" 2>/dev/null || true; done
  umount -R "$1" 2>/dev/null || umount -R -l "$1" 2>/dev/null || true
}
cleanup() {
  local r
  for r in ${roots[@]+"${roots[@]}"}; do root_down "$r"; done
  keep_logs "$work/logs" "$logs"
  rm -rf --one-file-system "$work"
}
trap cleanup EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

# root_up NAME: a fresh overlay over the bare root with what a chroot needs; sets R.
root_up() {
  R=$work/$1/root
  mkdir -p "$work/$1/upper" "$work/$1/ovl" "$R"
  mount -t overlay overlay -o "lowerdir=$bare_root,upperdir=$work/$1/upper,workdir=$work/$1/ovl" "$R"
  roots+=("$R")
  mount -t proc proc "$R/proc"
  mount -t sysfs -o ro sysfs "$R/sys"
  mount --rbind /dev "$R/dev"
  mount --make-rslave "$R/dev"
  # Its own shared memory, temporary and runtime folders, as a booted machine has.
  mount -t tmpfs -o mode=1777 tmpfs "$R/dev/shm"
  mount -t tmpfs -o mode=1777 tmpfs "$R/tmp"
  mount -t tmpfs -o mode=755 tmpfs "$R/run"
  mkdir -m 1777 "$R/run/lock"
  # apt as the host has it: its sources and lists, and its archive cache.
  cp -L /etc/resolv.conf "$R/etc/resolv.conf"
  rm -f "$R/etc/apt/sources.list"
  [ ! -e /etc/apt/sources.list ] || cp /etc/apt/sources.list "$R/etc/apt/"
  cp -r /etc/apt/sources.list.d/. "$R/etc/apt/sources.list.d/"
  find /var/lib/apt/lists -maxdepth 1 -type f ! -name lock -exec cp -t "$R/var/lib/apt/lists/" {} +
  mount --bind /var/cache/apt/archives "$R/var/cache/apt/archives"
  # As in Debian's build roots: a package's install starts no service (dbus, say) in the root.
  printf '#!/bin/sh\nexit 101\n' >"$R/usr/sbin/policy-rc.d"
  chmod 755 "$R/usr/sbin/policy-rc.d"
  touch "$R/.hakoron-clean-root"
}

# in_root [--offline] COMMAND...: in the root R, as root, with an empty environment; --offline
# with the network cut (a network namespace of its own, with nothing in it).
in_root() {
  local net=()
  [ "$1" != --offline ] || { net=(unshare --net); shift; }
  "${net[@]}" chroot "$R" /usr/bin/env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/root "$@"
}
# packages: what dpkg has installed in R, one name a line.
# shellcheck disable=SC2016 # dpkg-query's fields, not the shell's
packages() { in_root dpkg-query -W -f='${db:Status-Abbrev} ${Package}\n' | awk '/^ii/ {print $2}' | sort; }
# size LIST: MB (10^6 bytes) the packages of the file take installed, by their Installed-Size.
size() {
  # shellcheck disable=SC2016 # as above
  in_root dpkg-query -W -f='${Package} ${Installed-Size}\n' | awk -v list="$1" '
    BEGIN { while ((getline p < list) > 0) want[p] = 1 }
    $1 in want { k += $2 } END { printf "%.0f", k * 1024 / 1e6 }'
}
# step NAME LOG COMMAND...: runs it, its output in the log, and says how long it took.
step() {
  local name=$1 log=$work/logs/$2 start=$SECONDS
  shift 2
  local status=0
  # In the background and waited for, so that a signal ends the check at once, not after the step.
  "$@" >"$log" 2>&1 </dev/null &
  wait $! || status=$?
  [ "$status" -eq 0 ] || { tail -n 40 "$log"; fail "$name failed (exit $status; the whole log: $logs/${log##*/})"; }
  echo "  $name: $((SECONDS - start)) s"
}
# the tree as committed, without .git: what a source package or a tarball holds.
export_tree() {
  mkdir -p "$1"
  if git -C "$top" rev-parse --git-dir >/dev/null 2>&1; then
    git -C "$top" archive --format=tar HEAD | tar -x -C "$1"
  else
    (cd "$top" && source scripts/tree-files.sh && tree_files | tar -c --null -T - | tar -x -C "$1")
  fi
}
total_start=$SECONDS

parts=${HAKORON_CLEAN_ROOT_PARTS:-package readme}
if [[ " $parts " == *" package "* ]]; then
echo "-- the package, as a build server builds it"
root_up buildd
export_tree "$R/build/hakoron"
step "apt-get update" buildd-update.log in_root apt-get -q update
base=$(packages | wc -l)
step "build-essential and build-dep" buildd-deps.log in_root sh -c \
  'apt-get install -y -q --no-install-recommends build-essential &&
   cd /build/hakoron && apt-get build-dep -y -q -o APT::Install-Recommends=false ./'
echo "  build root: $(packages | wc -l) packages ($base in the bare root)"
step "dpkg-buildpackage -us -uc -b, the network cut" buildd-build.log \
  in_root --offline sh -c 'cd /build/hakoron && dpkg-buildpackage -us -uc -b'
grep -q '100% tests passed' "$work/logs/buildd-build.log" || fail "the package's build ran no tests"
ls "$R"/build/hakoron_*.deb >/dev/null || fail "the build made no package"
echo "  $(grep -m1 'tests passed' "$work/logs/buildd-build.log")"
root_down "$R"
fi

echo "-- the README's two commands, on a fresh root, from a clean clone"
root_up user
if git -C "$top" rev-parse --git-dir >/dev/null 2>&1; then
  git clone -q --no-local "$top" "$R/root/hakoron"
  # The commit checked out here, whatever the clone took for the other side's HEAD (a worktree's).
  git -C "$R/root/hakoron" checkout -q --detach "$(git -C "$top" rev-parse HEAD)"
else
  export_tree "$R/root/hakoron"
fi
packages >"$work/before"
# ./play.sh, headless: it must set up, build and start the game; a second start must end at once.
mkdir -m 700 "$R/tmp/play-run"
play_start=$SECONDS
# Not through in_root: the process waited for and ended must be the game itself (chroot, env,
# sh and play.sh each hand on to the next).
chroot "$R" /usr/bin/env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/root XDG_RUNTIME_DIR=/tmp/play-run \
  QT_QPA_PLATFORM=offscreen sh -c 'cd /root/hakoron && exec ./play.sh' </dev/null >"$work/logs/play.log" 2>&1 &
play=$!
until [ -S "$R/tmp/play-run/hakoron.socket" ]; do
  kill -0 "$play" 2>/dev/null || { tail -n 40 "$work/logs/play.log"; fail "./play.sh ended before the game ran"; }
  [ $((SECONDS - play_start)) -lt 1200 ] || fail "./play.sh: no game running after 20 minutes"
  sleep 1
done
echo "  ./play.sh: the game running after $((SECONDS - play_start)) s"
status=0
in_root XDG_RUNTIME_DIR=/tmp/play-run QT_QPA_PLATFORM=offscreen timeout 10 /root/hakoron/build/bin/hakoron \
  </dev/null >"$work/logs/play-second.log" 2>&1 || status=$?
[ "$status" -eq 0 ] || fail "a second start beside the game from ./play.sh ended with $status: $(cat "$work/logs/play-second.log")"
kill -0 "$play" 2>/dev/null || fail "the game from ./play.sh ended by itself"
kill "$play"
status=0
wait "$play" || status=$?
[ "$status" -eq 143 ] || fail "the game from ./play.sh ended with status $status, not by the signal"
packages >"$work/played"
comm -13 "$work/before" "$work/played" >"$work/play-packages"
echo "  ./play.sh installed $(wc -l <"$work/play-packages") packages, $(size "$work/play-packages") MB"

step "scripts/setup.sh --test" setup-test.log in_root sh -c 'cd /root/hakoron && scripts/setup.sh --test'
packages >"$work/set-up"
comm -13 "$work/before" "$work/set-up" >"$work/test-packages"
echo "  ./test.sh's set-up: $(wc -l <"$work/test-packages") packages, $(size "$work/test-packages") MB in all"
cut -d: -f1 "$R/etc/passwd" | sort >"$work/users-before"
ci_start=$SECONDS
status=0
in_root --offline CI=true sh -c "cd /root/hakoron && ${HAKORON_CLEAN_ROOT_RUN:-exec bash .ci/run}" \
  >"$work/logs/ci-run.log" 2>&1 </dev/null &
wait $! || status=$?
# The inner checks' own screenshots and logs come out with ours.
[ ! -d "$R/root/hakoron/build-logs" ] || cp -r "$R/root/hakoron/build-logs" "$work/logs/inner"
[ "$status" -eq 0 ] || { tail -n 40 "$work/logs/ci-run.log"; fail ".ci/run failed (exit $status; the whole log: $logs/ci-run.log)"; }
echo "  .ci/run, the network cut: $((SECONDS - ci_start)) s"
tail -n 3 "$work/logs/ci-run.log"
left=$(what_runs "$R")
[ -z "$left" ] || fail "left running in the root after .ci/run: $(for p in $left; do tr '\0' ' ' <"/proc/$p/cmdline"; echo; done)"
added=$(cut -d: -f1 "$R/etc/passwd" | sort | comm -13 "$work/users-before" -)
[ -z "$added" ] || fail ".ci/run added users: $added"
echo "clean root: the package built with build-deps only, ./play.sh started the game, .ci/run passed with the network cut, nothing left running, no user added ($((SECONDS - total_start)) s)"
