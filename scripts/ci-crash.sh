#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# ci-crash.sh [BUILD]: kills copies of the game's record keeping at random moments while they store
# ever higher records (a few hundred kills, under a minute), and checks after every kill that the
# profile file is the old one or holds one whole new record, never a mixture, and that start-up's
# cleanup takes our own leftover temporary files and nothing else. It runs
# tests/records/record_copy of the normal build (default: build) in a temp folder of its own.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$top/build}
helper=$build/tests/records/record_copy
[ -x "$helper" ] || { echo "FAIL: no $helper (build first)"; exit 1; }
tmp=$(mktemp -d /tmp/hakoron-crash.XXXXXX)
trap 'rm -rf "$tmp"' EXIT
"$helper" kills "$tmp" 400 50 </dev/null
