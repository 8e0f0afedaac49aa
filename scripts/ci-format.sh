#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# ci-format.sh: every C++ source of the tree laid out as the tree's .clang-format says (what
# clang-format would change is printed and fails). Format with: clang-format -i FILE...
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/tree-files.sh
sources=()
while IFS= read -r -d '' f; do
  case $f in
  build*/* | debian/.debhelper/*) ;;
  *.cpp | *.h) sources+=("$f") ;;
  esac
done < <(tree_files)
[ ${#sources[@]} -gt 0 ] || { echo "FAIL: no C++ source found"; exit 1; }
clang-format --dry-run --Werror -- "${sources[@]}" || { echo "FAIL: run clang-format -i on the files above"; exit 1; }
echo "clang-format: ${#sources[@]} sources as .clang-format lays them out"
