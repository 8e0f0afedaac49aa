# SPDX-License-Identifier: MIT
# shellcheck shell=bash
# Sourced by bench/closure.sh and scripts/ci-clean-root.sh: a bare Debian 12 root, made once by
# debootstrap (minbase, from the host's own Debian mirror) and kept in HAKORON_BARE_ROOT (default
# /var/tmp/hakoron-bare-root), outside any clone. Its packages come through the host's apt
# archive cache, so nothing is downloaded twice. Nothing ever changes it after: users of it lay
# an overlay over it.
bare_root=${HAKORON_BARE_ROOT:-/var/tmp/hakoron-bare-root}

# make_bare_root: the root, made if it is not there yet; made aside and moved into place
# whole, so a debootstrap cut short leaves no half root, and two runs never make it at once.
make_bare_root() {
  [ -f "$bare_root/var/lib/dpkg/status" ] && return 0
  command -v debootstrap >/dev/null || { echo "needs debootstrap (scripts/setup.sh --test)" >&2; return 1; }
  local mirror lock
  exec {lock}>"$bare_root.lock"
  flock "$lock"
  if [ ! -f "$bare_root/var/lib/dpkg/status" ]; then
    # shellcheck disable=SC2016 # apt's own field name, not the shell's
    mirror=$(apt-get indextargets --format '$(REPO_URI)' 'Created-By: Packages' 'Codename: bookworm' | head -n 1)
    [ -n "$mirror" ] || { echo "no bookworm mirror in the host's apt sources" >&2; return 1; }
    echo "making a bare Debian 12 root in $bare_root (debootstrap --variant=minbase, a minute or two)"
    rm -rf "$bare_root.new"
    debootstrap --variant=minbase --cache-dir=/var/cache/apt/archives bookworm "$bare_root.new" "$mirror" \
      >"$bare_root.log" 2>&1 || { tail -n 20 "$bare_root.log" >&2; rm -rf "$bare_root.new"; return 1; }
    mv "$bare_root.new" "$bare_root"
  fi
  exec {lock}>&-
}
