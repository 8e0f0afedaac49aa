# SPDX-License-Identifier: MIT
# shellcheck shell=bash
# Sourced from the top of the tree. tree_files: the files of the tree, NUL after each: what git
# tracks or would track (not ignored) where the tree is a clone; in a tree without .git (a
# source package, a tarball), every file but those .gitignore names, by the same rules for the
# kinds of lines it has (a leading / anchors, a trailing / is a folder, * and ? are globs).
# HAKORON_NO_GIT=1 takes the second way in a clone too (ci-package.sh compares the two).
tree_files() {
  if [ -z "${HAKORON_NO_GIT:-}" ] && git rev-parse --git-dir >/dev/null 2>&1; then
    git ls-files -z --cached --others --exclude-standard | while IFS= read -r -d '' f; do
      [ -e "$f" ] || [ -L "$f" ] && printf '%s\0' "$f"
    done
    return 0
  fi
  local patterns=() line
  while IFS= read -r line || [ -n "$line" ]; do
    case $line in '' | '#'*) continue ;; esac
    patterns+=("$line")
  done < <(cat .gitignore 2>/dev/null)
  find . -mindepth 1 -name .git -prune -o \( -type f -o -type l \) -printf '%P\0' | while IFS= read -r -d '' f; do
    ignored "$f" "${patterns[@]}" || printf '%s\0' "$f"
  done
}

# ignored PATH PATTERN...: a pattern names the path or a folder above it.
ignored() {
  local path=$1 p part prefix folder
  shift
  for p in "$@"; do
    folder=
    [[ $p == */ ]] && folder=1 p=${p%/}
    if [[ $p == /* ]]; then
      p=${p#/}
      # Anchored: the path itself, or a folder of it from the top.
      prefix=
      while IFS= read -r -d / part; do
        prefix+=$part
        # shellcheck disable=SC2053 # a glob
        [[ $prefix == $p ]] && return 0
        prefix+=/
      done <<<"$path"
      # shellcheck disable=SC2053 # a glob
      [ -n "$folder" ] || [[ $path != $p ]] || return 0
    else
      # Unanchored: any folder of the path, or its name.
      local rest=$path
      while [[ $rest == */* ]]; do
        # shellcheck disable=SC2053 # a glob
        [[ ${rest%%/*} == $p ]] && return 0
        rest=${rest#*/}
      done
      # shellcheck disable=SC2053 # a glob
      [ -n "$folder" ] || [[ $rest != $p ]] || return 0
    fi
  done
  return 1
}
