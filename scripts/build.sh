#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# build.sh [--game] DIR [cmake options...]: configure once, then build in DIR:
# everything, or with --game only the program and its sounds.
set -euo pipefail
targets=()
if [ "${1:-}" = --game ]; then
  targets=(--target hakoron)
  shift
fi
dir=$1; shift
top=$(cd "$(dirname "$0")/.." && pwd)
[ -f "$dir/CMakeCache.txt" ] || cmake -S "$top" -B "$dir" -G Ninja "$@" >/dev/null
cmake --build "$dir" --parallel "$(nproc)" "${targets[@]}"
