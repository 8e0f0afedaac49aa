#!/usr/bin/env bash
# Fuzzes the profile reader and writer for a minute, on the bytes and through real files (in
# /dev/shm where it can be written, since every store syncs). The target is built here with clang's libFuzzer,
# AddressSanitizer and UndefinedBehaviorSanitizer, apart from the main build (which uses g++).
# Fails on any crash, broken promise, leak, timeout or sanitizer report.
#   HAKORON_FUZZ_DIR      where to build and keep the growing corpus (default: build-fuzz)
#   HAKORON_FUZZ_SECONDS  how long to run (default: 60)
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
out=${HAKORON_FUZZ_DIR:-$top/build-fuzz}
seconds=${HAKORON_FUZZ_SECONDS:-60}
mkdir -p "$out/corpus" "$out/crashes"

clang++ -std=c++20 -O1 -g -fPIC -Wall -Wextra -Werror \
  -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer \
  $(pkg-config --cflags Qt6Core) -I"$top/records" \
  "$top/fuzz/profile_fuzz.cpp" "$top/records/Profile.cpp" "$top/records/ProfileStore.cpp" "$top/records/HighScores.cpp" \
  $(pkg-config --libs Qt6Core) -o "$out/profile_fuzz"

# Our own settings, whatever the caller's sanitizer options are.
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:halt_on_error=1"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"
unset LSAN_OPTIONS

log=$out/fuzz.log
status=0
# New inputs go to the first folder; the seeds in the repository are only read.
"$out/profile_fuzz" -max_total_time="$seconds" -timeout=25 -print_final_stats=1 \
  -artifact_prefix="$out/crashes/" "$out/corpus" "$top/fuzz/corpus" >"$log" 2>&1 </dev/null || status=$?

runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -n 1)
found=$(find "$out/crashes" -type f | wc -l)
echo "profile fuzz: ${runs:-0} inputs in ${seconds} s, exit $status, $found crash files in $out/crashes"
if [ "$status" -ne 0 ] || [ "$found" -ne 0 ] ||
  grep -qE 'ERROR: (AddressSanitizer|LeakSanitizer|libFuzzer)|runtime error:|broken promise' "$log"; then
  tail -n 60 "$log"
  exit 1
fi
