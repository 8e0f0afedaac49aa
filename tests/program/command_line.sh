#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# --help and --version answer with no display at all, exit 0 (not where stdout
# is full), and leave the lock folder, the home folder and the program's folder
# as they were.
#   command_line.sh PROGRAM RELEASE
set -euo pipefail
program=$1 release=$2

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp "$program" "$work/hakoron"
mkdir -m 700 "$work/runtime" "$work/home"
snapshot() { (cd "$work" && find . | sort); }
before=$(snapshot)

set -f # "-?" is an argument, not a pattern
status=0
for args in "--version" "-v" "--help" "-h" "-?" "--unknown --version" "file.png %U --help"; do
  # shellcheck disable=SC2086 # each case is a list of arguments
  out=$(env -i PATH=/usr/bin:/bin HOME="$work/home" XDG_RUNTIME_DIR="$work/runtime" \
    timeout 10 "$work/hakoron" $args 2>"$work/stderr") || { echo "$args: exit $?"; status=1; }
  case $args in
  *-v*) expect="hakoron $release" ;;
  *) expect=--version ;;
  esac
  if [ "$expect" = --version ]; then
    if ! grep -q -- '--version' <<<"$out" || ! grep -q -- '--help' <<<"$out"; then echo "$args: no help: $out"; status=1; fi
  else
    [ "$out" = "$expect" ] || { echo "$args: printed '$out', not '$expect'"; status=1; }
  fi
  [ ! -s "$work/stderr" ] || { echo "$args: wrote to stderr: $(cat "$work/stderr")"; status=1; }
  rm -f "$work/stderr"
  [ "$(snapshot)" = "$before" ] || { echo "$args: files changed:"; diff <(echo "$before") <(snapshot) || true; status=1; }
done
# Qt's own single-dash options are not bundles of ours: -reverse holds a v, -platformpluginpath an h.
for args in "-reverse" "-platformpluginpath /nowhere"; do
  # shellcheck disable=SC2086 # each case is a list of arguments
  out=$(env -i PATH=/usr/bin:/bin HOME="$work/home" XDG_RUNTIME_DIR="$work/runtime" \
    timeout 10 "$work/hakoron" $args 2>/dev/null) || true
  [ -z "$out" ] || { echo "$args: answered '$out' instead of starting"; status=1; }
done
# An answer that cannot be written is no success.
for args in --version --help; do
  if env -i PATH=/usr/bin:/bin HOME="$work/home" XDG_RUNTIME_DIR="$work/runtime" \
    timeout 10 "$work/hakoron" "$args" >/dev/full 2>/dev/null; then
    echo "$args: exit 0 with stdout full"
    status=1
  fi
done
[ "$status" -eq 0 ] && echo ok
exit "$status"
