#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Fuzzes the records for a minute: the profile reader and writer on the bytes (fuzz/profile_fuzz.cpp),
# then the store through its seam on a file system in memory with faults under it
# (fuzz/store_fuzz.cpp), half the time each. The targets are CMake's (HAKORON_FUZZERS), built here
# with clang's libFuzzer, AddressSanitizer and UndefinedBehaviorSanitizer, apart from the main build
# (which uses g++).
# Fails on any crash, broken promise, leak, timeout or sanitizer report; prints each target's rate.
#   HAKORON_FUZZ_DIR      where to build and keep the growing corpora (default: build-fuzz)
#   HAKORON_FUZZ_SECONDS  how long to run both (default: 60)
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
out=${HAKORON_FUZZ_DIR:-$top/build-fuzz}
seconds=${HAKORON_FUZZ_SECONDS:-60}
half=$(((seconds + 1) / 2))
[ -f "$out/CMakeCache.txt" ] ||
  CXX=clang++ cmake -S "$top" -B "$out" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DHAKORON_FUZZERS=ON \
    -DHAKORON_BUILD_TESTS=OFF >/dev/null
cmake --build "$out" --parallel "$(nproc)" --target profile_fuzz store_fuzz >/dev/null

# Our own settings, whatever the caller's sanitizer options are. Five frames of each allocation's
# stack tell where it was made, and the store's many small allocations cost a tenth less.
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:halt_on_error=1:malloc_context_size=5"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"
unset LSAN_OPTIONS

failed=0
for target in profile store; do
  dir=$out/$target
  mkdir -p "$dir/corpus" "$dir/crashes"

  log=$dir/fuzz.log
  status=0
  # New inputs go to the first folder; the seeds in the repository are only read.
  "$out/fuzz/${target}_fuzz" -max_total_time="$half" -timeout=25 -print_final_stats=1 \
    -artifact_prefix="$dir/crashes/" "$dir/corpus" "$top/fuzz/corpus/$target" >"$log" 2>&1 </dev/null || status=$?

  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -n 1)
  found=$(find "$dir/crashes" -type f | wc -l)
  echo "$target fuzz: ${runs:-0} inputs in $half s ($((${runs:-0} / half)) a second), exit $status," \
    "$found crash files in $dir/crashes"
  if [ "$status" -ne 0 ] || [ "$found" -ne 0 ] ||
    grep -qE 'ERROR: (AddressSanitizer|LeakSanitizer|libFuzzer)|runtime error:|broken promise' "$log"; then
    tail -n 60 "$log"
    failed=1
  fi
done
exit "$failed"
