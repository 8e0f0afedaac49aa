#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# records_coverage.sh [BUILD]: the share of the records' lines that the tests run, by gcov, and of
# the store's lines that the store fuzzer's seeds and corpus run, by llvm-cov.
#   The tests: a build with --coverage (default build-coverage/) runs the records' tests, the
#   window tests of the records' boxes, and the test of where the file goes; run as root for the
#   cases of other users' files and links (they skip otherwise).
#   The fuzzer: store_fuzz built with clang's source-based coverage runs once over fuzz/corpus/store
#   and, when there is one, the corpus that scripts/ci-fuzz.sh left in build-fuzz/store/corpus.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$top/build-coverage}
tests=(tests/records/test_profile tests/records/test_high_scores tests/records/test_store tests/records/test_copies
  tests/records/test_data_folder tests/pkg/test_profile_path tests/windows/test_record_boxes tests/windows/test_result)
targets=(record_copy)
for t in "${tests[@]}"; do targets+=("$(basename "$t")"); done

[ -f "$build/CMakeCache.txt" ] ||
  cmake -S "$top" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS=--coverage >/dev/null
cmake --build "$build" --target "${targets[@]}" >/dev/null
find "$build" -name '*.gcda' -delete
for t in "${tests[@]}"; do
  (cd "$build" && QT_QPA_PLATFORM=offscreen LANG=C.UTF-8 "./$t" >/dev/null 2>&1) || echo "FAIL: $t"
done
echo "lines the tests run ($(id -un)):"
(cd "$build/records/CMakeFiles/hakoron_records.dir" &&
  for f in ProfileStore FileCalls Profile HighScores DataFolder; do
    gcov -n "$f.cpp.gcda" 2>/dev/null | awk -v f="$f.cpp" '$0 ~ "File .*/records/" f "'"'"'" {getline; sub("Lines executed:", ""); print "  records/" f ": " $0}'
  done)

cover=$build-fuzz
[ -f "$cover/CMakeCache.txt" ] ||
  CXX=clang++ cmake -S "$top" -B "$cover" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DHAKORON_FUZZERS=ON \
    -DHAKORON_FUZZ_COVERAGE=ON -DHAKORON_BUILD_TESTS=OFF >/dev/null
cmake --build "$cover" --target store_fuzz >/dev/null
fuzz=$cover/fuzz/store_fuzz
corpora=("$top/fuzz/corpus/store")
[ -d "$top/build-fuzz/store/corpus" ] && corpora+=("$top/build-fuzz/store/corpus")
LLVM_PROFILE_FILE="$build/store_fuzz.profraw" "$fuzz" -runs=0 "${corpora[@]}" >/dev/null 2>&1
llvm-profdata merge -o "$build/store_fuzz.profdata" "$build/store_fuzz.profraw"
echo "lines the store fuzzer runs (over ${corpora[*]}):"
llvm-cov report "$fuzz" -instr-profile="$build/store_fuzz.profdata" "$top/records/ProfileStore.cpp" \
  "$top/records/FileCalls.cpp" | awk '/ProfileStore|FileCalls/ {n = split($1, p, "/"); print "  records/" p[n] ": " $10 " of " $8}'
