#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Sets up what is missing (the test tools too), builds everything, and runs every test headless:
# the normal build, the extra checks in scripts/ci-*.sh, then the whole
# suite again under ASan and UBSan.
set -euo pipefail
cd "$(dirname "$0")"
scripts/setup.sh --test

export QT_QPA_PLATFORM=offscreen
jobs=$(nproc)

scripts/build.sh build
(cd build && ctest --output-on-failure -j "$jobs")

for extra in scripts/ci-*.sh; do
  [ -e "$extra" ] || continue
  echo "== $extra"
  "$extra"
done

# Reports from our code fail the run; what lies in system libraries is
# suppressed in tests/sanitizers/, each with its reason.
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:halt_on_error=1:suppressions=$PWD/tests/sanitizers/asan.supp"
export LSAN_OPTIONS="suppressions=$PWD/tests/sanitizers/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1:suppressions=$PWD/tests/sanitizers/ubsan.supp"
scripts/build.sh build-asan -DHAKORON_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug
(cd build-asan && ctest --output-on-failure -j "$jobs")

