#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# three_at_once.sh [ROUNDS] [COPIES] [OUT]: the whole CTest suite, built and run in COPIES clean
# clones of the committed tree at once (default 3), ROUNDS times (default 3), as test.sh runs it:
# the normal build, then the build with AddressSanitizer and UndefinedBehaviorSanitizer, each with
# ctest -j (cores), under an empty environment as .ci/run gives. Prints one line a run and the
# count that passed; the clones and logs are kept in OUT (default build-three).
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
rounds=${1:-3} copies=${2:-3}
out=$(realpath -m "${3:-$top/build-three}")
mkdir -p "$out"
# shellcheck disable=SC2016 # expanded by the shell of each copy
suite='
set -e
scripts/build.sh build >/dev/null
(cd build && ctest --output-on-failure -j "$(nproc)")
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:halt_on_error=1:suppressions=$PWD/tests/sanitizers/asan.supp"
export LSAN_OPTIONS="suppressions=$PWD/tests/sanitizers/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1:suppressions=$PWD/tests/sanitizers/ubsan.supp"
scripts/build.sh build-asan -DHAKORON_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug >/dev/null
(cd build-asan && ctest --output-on-failure -j "$(nproc)")
'
passed=0
for round in $(seq "$rounds"); do
  jobs=()
  for copy in $(seq "$copies"); do
    dir=$out/r$round-c$copy
    rm -rf "$dir"
    git clone -q "$top" "$dir"
    git -C "$dir" checkout -q --detach "$(git -C "$top" rev-parse HEAD)"
    (cd "$dir" && start=$(date +%s) && status=0 &&
      { env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME="$HOME" QT_QPA_PLATFORM=offscreen bash -c "$suite" \
        >"$dir.log" 2>&1 </dev/null || status=$?; } &&
      echo "$status $(($(date +%s) - start))" >"$dir.result") &
    jobs+=($!)
  done
  wait "${jobs[@]}"
  for copy in $(seq "$copies"); do
    read -r status took <"$out/r$round-c$copy.result"
    failed=$(grep -h 'tests failed out of' "$out/r$round-c$copy.log" | tr '\n' ';')
    echo "round $round copy $copy: exit $status in $took s: $failed"
    [ "$status" -ne 0 ] || passed=$((passed + 1))
    [ "$status" -eq 0 ] || grep -h -A3 'Failed\|\*\*\*' "$out/r$round-c$copy.log" | head -n 20
  done
done
echo "$passed of $((rounds * copies)) runs passed"
[ "$passed" -eq $((rounds * copies)) ]
