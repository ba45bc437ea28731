#!/usr/bin/env bash
# Measures the test command as CI runs it: a fresh clone of a commit in a temporary folder, run
# once with an empty compiler cache of its own (cold) and once more from a second fresh clone
# with the cache the first run filled (warm). Prints each run's phases (wall and CPU seconds)
# and totals.
#
#   scripts/ci-times.sh [--cores LIST] [--jobs N] [--cold-only | --warm-only --cache DIR] [--keep] [COMMIT]
#
# --cores 0,1 pins both runs to those cores with taskset (CI's machine has two); --jobs sets
# VUDUDA_JOBS (default: the number of cores the run may use); --warm-only --cache DIR runs only the
# warm run, with the compiler cache folder an earlier run kept. COMMIT defaults to HEAD: only
# committed work is measured. On a machine shared with other work the wall times run long; the
# CPU seconds of a phase divided by the cores it had approximate its time on a machine of its own.
# The two runs take about 10 GB of TMPDIR; --keep leaves them there.
set -euo pipefail
cd "$(dirname "$0")/.."
REPO=$(pwd)
cores="" jobs="" cold_only=0 warm_only=0 cache="" keep=0 commit=HEAD
while [ $# -gt 0 ]; do
  case $1 in
    --cores) cores=$2; shift 2 ;;
    --jobs) jobs=$2; shift 2 ;;
    --cold-only) cold_only=1; shift ;;
    --warm-only) warm_only=1; shift ;;
    --cache) cache=$2; shift 2 ;;
    --keep) keep=1; shift ;;
    -h|--help) sed -n '2,13p' "$0"; exit 0 ;;
    -*) echo "ci-times.sh: unknown option $1" >&2; exit 2 ;;
    *) commit=$1; shift ;;
  esac
done
rev=$(git rev-parse --verify "$commit^{commit}")
work=$(mktemp -d "${TMPDIR:-/tmp}/vududa-ci-times-XXXXXX")
if [ "$keep" = 0 ]; then trap 'rm -rf "$work"' EXIT; fi
if [ "$warm_only" = 1 ] && { [ -z "$cache" ] || [ "$cold_only" = 1 ]; }; then
  echo "ci-times.sh: --warm-only needs --cache DIR (and no --cold-only)" >&2; exit 2
fi
export CCACHE_DIR="${cache:-$work/ccache}"
mkdir -p "$CCACHE_DIR"
pin=()
[ -n "$cores" ] && pin=(taskset -c "$cores")

# run_once NAME: a fresh clone of the commit, the test command in it, its log kept beside.
run_once() {
  local name=$1 dir="$work/$1"
  git clone -q --no-hardlinks "$REPO" "$dir"
  git -C "$dir" checkout -q --detach "$rev"
  local start=$(date +%s) rc=0
  (
    cd "$dir"
    export CI=true
    if [ -n "$jobs" ]; then export VUDUDA_JOBS=$jobs; fi
    VUDUDA_TEST_PICTURES=0 exec "${pin[@]}" ./test.sh
  ) >"$work/$name.log" 2>&1 || rc=$?
  local wall=$(( $(date +%s) - start ))
  echo "== $name run of $(git rev-parse --short "$rev"): ${wall} s, exit status $rc (log: $work/$name.log)"
  sed -n '/^== times$/,$p' "$work/$name.log" | grep -v '^== times$'
  if [ "$rc" != 0 ]; then
    # A failed run's log outlives the folder, and its failures are named here: the cases may all
    # have passed where a program failed as it ended.
    local kept="${TMPDIR:-/tmp}/vududa-ci-times-$(git rev-parse --short "$rev")-$name-$$.log"
    cp "$work/$name.log" "$kept"
    echo "   failed ($kept):"
    grep -E '^[[:space:]]*[0-9]+ - .*\((Failed|Timeout|SEGFAULT|Subprocess aborted|Exception|Not Run)\)|^(build|configure) failed' "$kept" | sed 's/^[[:space:]]*/     /' || true
  fi
  [ "$rc" = 0 ]
}

echo "measuring in $work${cores:+ on cores $cores}"
status=0
if [ "$warm_only" = 0 ]; then
  run_once cold || status=1
fi
if [ "$cold_only" = 0 ]; then
  run_once warm || status=1
fi
[ "$keep" = 1 ] && echo "kept $work"
exit $status
