#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# scripts/check-tools.py fails where a script calls a program that no listed package brings,
# names the script, the program and its package, and takes words in strings and case
# patterns for no call. xdotool and cmake are there wherever the tests run (Build-Depends).
#   check_tools.sh SOURCE_DIR
set -euo pipefail
top=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cat >"$work/words.sh" <<'SCRIPT'
#!/bin/sh
cmake --version >/dev/null
echo "xdotool in a string is no call: $(printf '%s' "xdotool")"
case $1 in xdotool | cmake) echo pattern ;; esac
SCRIPT
cat >"$work/calls.sh" <<'SCRIPT'
#!/bin/sh
found=$(timeout 5 env DISPLAY=:9 xdotool search --name "$(printf x)" 2>/dev/null) || true
SCRIPT
check() { # check PACKAGES...: sets out and code
  printf '%s\n' "$@" >"$work/list"
  code=0
  out=$(python3 "$top/scripts/check-tools.py" --packages "$work/list" --no-base "$work/words.sh" "$work/calls.sh" 2>&1) ||
    code=$?
}
status=0
check cmake coreutils
[ "$code" -eq 1 ] || { echo "xdotool unlisted: exit $code: $out"; status=1; }
grep -q "calls.sh calls xdotool (.*package xdotool)" <<<"$out" || { echo "xdotool unlisted, not named: $out"; status=1; }
[ "$(grep -c 'calls' <<<"$out")" -eq 1 ] || { echo "xdotool unlisted: more than the one call named: $out"; status=1; }
check cmake coreutils xdotool
[ "$code" -eq 0 ] || { echo "all listed: exit $code: $out"; status=1; }
[ "$status" -eq 0 ] && echo ok
exit "$status"
