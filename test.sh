#!/usr/bin/env bash
# Sets up, builds and runs every test, twice: once with the C library heap under
# AddressSanitizer and UndefinedBehaviorSanitizer (built with clang), once as the product is built
# (g++, in-house heap, with the benchmarks built but not run; the fuzz corpora and the window's
# screenshot games run in the first configuration only).
# Prints the time of each phase and the total.
set -uo pipefail
cd "$(dirname "$0")"
ROOT=$(pwd)
t0=$(date +%s)

bash scripts/install-deps.sh || { echo "dependency installation failed"; exit 1; }

JOBS=${VUDUDA_JOBS:-$(nproc)}
export ALSOFT_DRIVERS=null
# The leak checker's stop-the-world tracer (clang 14) crashes at exit in a process where Mesa's
# llvmpipe runs one rasterising thread per core on a machine of many cores; eight or fewer are safe,
# and the pictures do not depend on the count.
export LP_NUM_THREADS=${LP_NUM_THREADS:-4}
export VUDUDA_HOME="$(mktemp -d)"
trap 'rm -rf "$VUDUDA_HOME"' EXIT

# The compiler cache keys on paths relative to the checkout and not on the build folder (the
# objects hold only relative paths, see CMakeLists.txt), so a clone in another folder (as CI
# makes) finds what an earlier run of the same code compiled. This run's hits and misses are
# logged apart from the cache's totals and printed at the end.
LAUNCHER=()
if command -v ccache >/dev/null; then
  export CCACHE_BASEDIR="$ROOT"
  export CCACHE_NOHASHDIR=1
  export CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime
  export CCACHE_MAXSIZE=${CCACHE_MAXSIZE:-20G}
  mkdir -p build
  export CCACHE_STATSLOG="$ROOT/build/ccache-stats.log"
  rm -f "$CCACHE_STATSLOG"
  LAUNCHER=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi

total_pass=0
total_fail=0
status=0
timings=()

phase_time() { # name start
  local t=$(( $(date +%s) - $2 ))
  timings+=("$1: ${t} s")
  echo "== $1: ${t} s"
}

# Counts the cases of every shard from its GoogleTest result file (CTest counts only shards).
count_cases() {
  local dir=$1 tests=0 failed=0 f n m
  for f in "$dir"/test-results/*.xml; do
    [ -e "$f" ] || continue
    n=$(grep -m1 -o '<testsuites tests="[0-9]*" failures="[0-9]*"' "$f" | sed -E 's/.*tests="([0-9]+)" failures="([0-9]+)"/\1 \2/')
    [ -n "$n" ] || continue
    read -r m n2 <<<"$n"
    tests=$((tests + m)); failed=$((failed + n2))
  done
  echo "$tests $failed"
}

# run_config NAME [--target T]... -- CMAKE_ARGS...: configure, build and test one configuration.
# Tests run with the configuration's own CTest file, restricted by -L LABEL when given.
run_config() {
  local name=$1; shift
  local targets=() labels=()
  while [ "$1" != "--" ]; do
    case $1 in
      --target) targets+=(--target "$2"); shift 2 ;;
      --label) labels+=(-L "$2"); shift 2 ;;
      *) echo "run_config: bad argument $1"; exit 2 ;;
    esac
  done
  shift
  local dir=build/$name
  mkdir -p "$dir"
  local start=$(date +%s)
  cmake -S . -B "$dir" -G Ninja "${LAUNCHER[@]}" "$@" >"$dir.configure.log" 2>&1 \
    || { cat "$dir.configure.log"; echo "configure failed ($name)"; status=1; return; }
  phase_time "configure ($name)" "$start"
  start=$(date +%s)
  if ! cmake --build "$dir" -j "$JOBS" "${targets[@]}"; then
    echo "build failed ($name)"; status=1; return
  fi
  phase_time "build ($name)" "$start"
  start=$(date +%s)
  rm -rf "$dir/test-results"
  local log=$dir/ctest.log
  ctest --test-dir "$dir" -j "$JOBS" "${labels[@]}" --output-on-failure --timeout 1200 2>&1 | tee "$log"
  [ "${PIPESTATUS[0]}" -eq 0 ] || status=1
  grep -qE 'tests passed, [0-9]+ tests? failed out of [0-9]+' "$log" || status=1
  phase_time "test ($name)" "$start"
  read -r cases failed <<<"$(count_cases "$dir")"
  echo "== $name: $cases test cases, $failed failed"
  total_pass=$((total_pass + cases - failed))
  total_fail=$((total_fail + failed))
}

mkdir -p build
# Built with clang, the fuzz build's compiler, so that code clang refuses fails here at once; the
# other configurations keep g++, so both compilers see every library.
run_config sanitize -- -DCMAKE_BUILD_TYPE=Debug -DVUDUDA_SYSTEM_HEAP=ON -DVUDUDA_SANITIZE=ON \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++
# Line tables only: a failure here still points at its line, and the build is a third cheaper.
REL_FLAGS=(-DCMAKE_BUILD_TYPE=RelWithDebInfo "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O2 -g1 -DNDEBUG"
           "-DCMAKE_C_FLAGS_RELWITHDEBINFO=-O2 -g1 -DNDEBUG")
# The benchmarks are built here, as the product is, and not run, so that they cannot rot. The
# fuzz corpora are replayed once, under the sanitizers above, which are what a replay is for: a
# second replay here built 86 more programs for checks the first already made. The window's
# screenshot games (a third of a run's test time on two cores) likewise run once, above.
run_config product -- "${REL_FLAGS[@]}" -DVUDUDA_SYSTEM_HEAP=OFF -DVUDUDA_SANITIZE=OFF -DVUDUDA_BUILD_BENCH=ON \
  -DVUDUDA_BUILD_FUZZ=OFF -DVUDUDA_SCREENSHOT_TESTS=OFF
# The runtime's threads, locks, heap and message servers, and the network library's shared state
# (its idle, receive and lookup threads, the CA store under its reader-writer lock) and the
# platform SDK's stores and log, written from any thread, and the network image loader's
# threads, once more under the thread sanitizer.
TSAN_OPTIONS=halt_on_error=1 run_config tsan --target runtime_tests --target net_tests --target sdk_tests --target server_tests \
  --label '^(runtime|net|sdk|server-threads)$' -- \
  "${REL_FLAGS[@]}" -DVUDUDA_SANITIZE_THREAD=ON -DVUDUDA_SYSTEM_HEAP=ON

echo "== times"
printf '   %s\n' "${timings[@]}"
echo "   total: $(( $(date +%s) - t0 )) s"
if [ -n "${CCACHE_STATSLOG:-}" ] && [ -f "$CCACHE_STATSLOG" ]; then
  hits=$(grep -cE '^(direct|preprocessed)_cache_hit$' "$CCACHE_STATSLOG" || true)
  misses=$(grep -cx cache_miss "$CCACHE_STATSLOG" || true)
  compiles=$((hits + misses))
  echo "== compiler cache: $hits of $compiles compiles found in the cache ($(( compiles ? 100 * hits / compiles : 0 ))%), $misses compiled"
fi
echo "tests: ${total_pass} passed, ${total_fail} failed"
exit $status
