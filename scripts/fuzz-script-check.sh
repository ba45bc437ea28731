#!/usr/bin/env bash
# Runs ./fuzz.sh for one target for a few seconds in a copy of the checkout's files without any
# build folder, as a fresh clone is: the script must make every folder it writes into, build the
# target with libFuzzer and fuzz without finding a fault.
#   scripts/fuzz-script-check.sh NAME SECONDS
set -euo pipefail
source_dir=$(cd "$(dirname "$0")/.." && pwd)
copy=$(mktemp -d)
trap 'rm -rf "$copy"' EXIT
if git -C "$source_dir" rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  # The tracked files as they stand in the work tree, edits included.
  # One archive from the whole list: xargs would split a long list over several tar runs, whose
  # archives the reader stops at the first end of.
  (cd "$source_dir" && git ls-files -z --cached --others --exclude-standard | tar --ignore-failed-read --null -T - -cf - 2>/dev/null) \
    | tar -C "$copy" -xf -
else
  tar -C "$source_dir" --exclude=./build -cf - . | tar -C "$copy" -xf -
fi
[ ! -e "$copy/build" ] || { echo "the copy has a build folder"; exit 1; }
"$copy/fuzz.sh" "$1" "$2"
