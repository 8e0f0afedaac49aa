#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Every shell script of the tree through shellcheck, the sourced ones included (those ending in .sh,
# and those whose first line runs a shell): anything it says, a note too, fails.
#   shell_scripts.sh SOURCE_DIR [BUILD_DIR]   (a build folder inside the tree is passed over)
set -euo pipefail
cd "$1"
build=$(realpath -m --relative-to=. "${2:-/}")
source scripts/tree-files.sh
scripts=()
while IFS= read -r -d '' f; do
  case $f in
  "$build"/* | debian/.debhelper/*) continue ;;
  *.sh) scripts+=("$f") ;;
  *) if [ -f "$f" ] && head -n 1 "$f" | grep -Eq '^#!.*[/ ](ba|da)?sh( |$)'; then scripts+=("$f"); fi ;;
  esac
done < <(tree_files)
# The finder itself: the test command and this library are among what it found.
for known in test.sh .ci/run scripts/lib.sh; do
  [[ " ${scripts[*]} " == *" $known "* ]] || { echo "$known was not found among the shell scripts"; exit 1; }
done
echo "shellcheck over ${#scripts[@]} shell scripts"
shellcheck --external-sources --severity=style -- "${scripts[@]}"
