#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# scripts/setup.sh, where it cannot simply install: with no sudo, with a sudo that needs
# a password and no terminal, and with another apt holding the package lock. Stand-ins
# for id, sudo, apt-get, dpkg-query and lslocks on a PATH of their own; nothing is installed.
#   setup_words.sh SOURCE_DIR
set -euo pipefail
top=$1
work=$(mktemp -d)
holder_pid=
trap '[ -z "$holder_pid" ] || kill "$holder_pid" 2>/dev/null; rm -rf "$work"' EXIT
bin=$work/bin
mkdir -p "$bin"
# The few real tools setup.sh needs, and nothing else (no sudo unless a case puts one).
for tool in bash env awk tr cat grep sleep dirname; do ln -s "$(command -v "$tool")" "$bin/$tool"; done
stub() { printf '#!/bin/sh\n%s\n' "$2" >"$bin/$1" && chmod +x "$bin/$1"; }
stub dpkg-query 'exit 1'                    # every package missing
stub apt-get "echo \"\$*\" >>'$work/apt.log'"
stub lslocks "[ -f '$work/held' ] && cat '$work/held'; exit 0"

setsid=$(command -v setsid) # a session with no terminal
status=0
# run NAME UID: setup.sh as that user, no terminal; sets out and code.
run() {
  stub id "echo $2"
  code=0
  out=$(PATH=$bin "$setsid" -w "$bin/bash" "$top/scripts/setup.sh" </dev/null 2>&1) || code=$?
}
expect() { # expect NAME CODE PATTERN...
  local name=$1 want=$2
  shift 2
  [ "$code" = "$want" ] || { echo "$name: exit $code, not $want: $out"; status=1; }
  for p in "$@"; do grep -q -- "$p" <<<"$out" || { echo "$name: no '$p' in: $out"; status=1; }; done
}

run "no sudo" 1000
expect "no sudo" 1 "setup: these Debian packages are missing: build-essential" "run this again as root, or install sudo"
[ ! -s "$work/apt.log" ] || { echo "no sudo: apt-get ran"; status=1; }

stub sudo 'echo "sudo: a password is required" >&2; exit 1'
run "sudo with a password" 1000
expect "sudo with a password" 1 "sudo needs a password, and there is no terminal" "or as root"
! grep -q 'a password is required' <<<"$out" || { echo "sudo with a password: sudo's own words: $out"; status=1; }
[ ! -s "$work/apt.log" ] || { echo "sudo with a password: apt-get ran"; status=1; }
rm "$bin/sudo"

# Another apt holds the lock for a moment: setup waits, says for whom, then installs.
sleep 30 &
holder_pid=$!
echo "$holder_pid /var/lib/dpkg/lock-frontend" >"$work/held"
(sleep 3 && rm -f "$work/held") &
run "the lock held" 0
expect "the lock held" 0 "waiting for sleep (process $holder_pid) to let go of the package lock"
[ "$(grep -c 'waiting for' <<<"$out")" -eq 1 ] || { echo "the lock held: not one line: $out"; status=1; }
if ! grep -q '^-q -o DPkg::Lock::Timeout=[0-9]* update$' "$work/apt.log" ||
  ! grep -q 'install -y --no-install-recommends build-essential' "$work/apt.log"; then
  echo "the lock held: apt-get was not run after it: $(cat "$work/apt.log")"
  status=1
fi
[ "$status" -eq 0 ] && echo ok
exit "$status"
