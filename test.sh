#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Sets up what is missing (the test tools too), builds everything, and runs every test headless
# (the programs on private X servers and compositors, never the machine's display): the normal
# build's CTest suite, the extra checks in scripts/ci-*.sh, the whole suite again under ASan and
# UBSan, and last scripts/ci-clean-root.sh, which as root runs all of that again in a bare
# Debian 12 root in place of here. Nothing it starts or makes may outlive it.
#   ./test.sh          everything (what CI runs)
#   ./test.sh --core   the CTest suite alone, normal build only, with the few packages it needs
set -euo pipefail
cd "$(dirname "$0")"
core=false
[ "${1:-}" = --core ] && core=true
if $core; then
  scripts/setup.sh --core
else
  scripts/setup.sh --test
  # Every program the checks call comes from the set-up's packages (a second).
  scripts/check-tools.py
fi

# A temporary folder of the run's own, which every check's mktemp and Qt use: what is left in it
# at the end, and any process still running that came from the run, fails the run.
run_tmp=$(mktemp -d -t hakoron-run.XXXXXX)
chmod 1777 "$run_tmp" # sway and lintian run as nobody
export TMPDIR=$run_tmp HAKORON_RUN=$run_tmp
# And a runtime folder of its own, outside it: without one the Qt programs the checks start
# (KWin's helpers) fall back to $TMPDIR/runtime-root.
run_runtime=$(mktemp -d /tmp/hakoron-runtime.XXXXXX)
export XDG_RUNTIME_DIR=$run_runtime
trap 'rm -rf "$run_tmp" "$run_runtime"' EXIT
users=$(cut -d: -f1 /etc/passwd | sort)

export QT_QPA_PLATFORM=offscreen
jobs=$(nproc)

scripts/build.sh build
(cd build && ctest --output-on-failure -j "$jobs")

# As root (outside it), the checks and the sanitizer suite run once, inside the clean root: a
# fresh Debian 12 where the README's commands set up everything and .ci/run runs them all. On
# this machine as well they would only double the time. Elsewhere they run here; so too where
# the tree holds changes not committed (the clean root takes the last commit) or the clean root is
# told to run something else or only a part (its knobs for looking into a failure).
checks_here=true
if [ "$(id -u)" -eq 0 ] && [ ! -e /.hakoron-clean-root ] &&
  [ -z "${HAKORON_CLEAN_ROOT_RUN:-}${HAKORON_CLEAN_ROOT_PARTS:-}" ] &&
  ! git status --porcelain 2>/dev/null | grep -q .; then
  checks_here=false
fi

if ! $core && $checks_here; then
  for extra in scripts/ci-*.sh; do
    if [ ! -e "$extra" ] || [ "$extra" = scripts/ci-clean-root.sh ]; then continue; fi
    echo "== $extra (at ${SECONDS} s)"
    "$extra"
  done

  # Reports from our code fail the run; what lies in system libraries is
  # suppressed in tests/sanitizers/, each with its reason.
  export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:halt_on_error=1:suppressions=$PWD/tests/sanitizers/asan.supp"
  export LSAN_OPTIONS="suppressions=$PWD/tests/sanitizers/lsan.supp:print_suppressions=0"
  export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1:suppressions=$PWD/tests/sanitizers/ubsan.supp"
  echo "== the suite under ASan and UBSan (at ${SECONDS} s)"
  scripts/build.sh build-asan -DHAKORON_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug
  (cd build-asan && ctest --output-on-failure -j "$jobs")
fi
if ! $core; then
  # Last, alone on the machine (beside the other checks, the load made theirs fail): the
  # package's build, then the README's commands and this whole run, in a bare Debian 12 root.
  echo "== scripts/ci-clean-root.sh (at ${SECONDS} s)"
  scripts/ci-clean-root.sh
fi

echo "== nothing left behind (at ${SECONDS} s)"
left=0
for p in /proc/[0-9]*; do
  pid=${p#/proc/}
  if [ "$pid" = $$ ] || [ "$pid" = "$BASHPID" ]; then continue; fi
  if grep -qzF "HAKORON_RUN=$run_tmp" "$p/environ" 2>/dev/null || grep -qzF "$run_tmp" "$p/cmdline" 2>/dev/null; then
    echo "left running: $pid $(tr '\0' ' ' <"$p/cmdline" 2>/dev/null)"
    left=1
  fi
done
if [ -n "$(find "$run_tmp" -mindepth 1 -maxdepth 1)" ]; then
  echo "left in the temporary folder: $(find "$run_tmp" -mindepth 1 -maxdepth 1 -printf '%f ')"
  left=1
fi
added=$(cut -d: -f1 /etc/passwd | sort | comm -13 <(echo "$users") -)
[ -z "$added" ] || { echo "users added: $added"; left=1; }
[ "$left" -eq 0 ] || exit 1
echo "no process, no temporary file and no user left behind"
