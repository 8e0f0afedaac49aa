#!/usr/bin/env bash
# build.sh DIR [cmake options...]: configure once, then build in DIR.
set -euo pipefail
dir=$1; shift
top=$(cd "$(dirname "$0")/.." && pwd)
[ -f "$dir/CMakeCache.txt" ] || cmake -S "$top" -B "$dir" -G Ninja "$@" >/dev/null
cmake --build "$dir" --parallel "$(nproc)"
