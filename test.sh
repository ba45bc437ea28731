#!/usr/bin/env bash
# Sets up, builds and runs every test: all of them with the C library heap under
# AddressSanitizer and UndefinedBehaviorSanitizer (built with clang); the heap's and the game
# program's as the product is built (g++, in-house heap, every library and the benchmarks built,
# the benchmarks not run); the threaded libraries' under ThreadSanitizer. The last two
# configurations build beside the sanitizer tests, at the lowest priority, and each one's tests
# run beside the sanitizer tests as soon as its build is done.
# Prints the time of each phase (wall and CPU seconds), each configuration's five slowest test
# programs, and the total. scripts/ci-times.sh runs it from fresh clones, cold and warm.
set -uo pipefail
cd "$(dirname "$0")"
ROOT=$(pwd)
t0=$(date +%s)

bash scripts/install-deps.sh || { echo "dependency installation failed"; exit 1; }

JOBS=${VUDUDA_JOBS:-$(nproc)}
# One test more than the jobs: the network's, the servers' and the platform SDK's tests spend part
# of their time waiting on loopback peers and deadlines, and the extra one computes meanwhile (on
# two cores, a warm tree: the sanitizer configuration's tests took 357 s with three at once
# against 400 s with two, for the same 689 CPU s). The builds beside them, at the lowest
# priority, take what is left.
TEST_JOBS=${VUDUDA_TEST_JOBS:-$((JOBS + 1))}
export ALSOFT_DRIVERS=null
# Every test that draws does so with the software renderer in its own thread (see
# tests/CMakeLists.txt): CTest already keeps the cores busy with other tests, and the leak checker's
# stop-the-world tracer (clang 14) crashes at exit in a process with many rasteriser threads.
export LP_NUM_THREADS=0
# The window tests' pictures for a person to look at (tests/shell/ScreensWindowFixture.h: Picture,
# and the files of the shots that count pixels and of the window's screenshot games) are written
# into the build folder, to be opened after a run; CI, where nobody opens them, sets
# VUDUDA_TEST_PICTURES=0 (.ci/run): drawing, reading back and writing them took an eighth of the
# product configuration's tests.
export VUDUDA_TEST_PICTURES=${VUDUDA_TEST_PICTURES:-1}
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
  # A compile the cache does not hold is not preprocessed a second time to look it up: the
  # compiler's own dependency file (Ninja asks for one) names what it read. A cold build took a
  # twentieth less CPU time (the runtime's and the network library's tests and libraries from
  # empty caches, 147 and 148 CPU s against 152 and 160, alternating on one core); a clone in
  # another folder finds every compile as before.
  export CCACHE_DEPEND=1
  mkdir -p build
  export CCACHE_STATSLOG="$ROOT/build/ccache-stats.log"
  rm -f "$CCACHE_STATSLOG"
  LAUNCHER=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi

total_pass=0
total_fail=0
status=0
timings=()

# Sets CPU to the CPU seconds (user and system) of every process this shell has waited for, so
# far (in this shell: a command substitution would count its own children only). On a shared
# machine the wall time says little; the CPU time of a phase over the cores it may use
# approximates its wall time on a machine of its own.
CPU=0
# The waited-for processes' CPU seconds in a file `times` wrote.
children_cpu_in() {
  sed -n 2p "$1" | awk '{ t = 0; for (i = 1; i <= 2; i++) { split($i, a, /[ms]/); t += a[1] * 60 + a[2] } printf "%d", t }'
}
child_cpu() {
  local file="$ROOT/build/.times.$BASHPID"
  times >"$file"
  CPU=$(children_cpu_in "$file")
}

report_phase() { # name start-seconds cpu-seconds
  local t=$(( $(date +%s) - $2 ))
  timings+=("$1: ${t} s (${3} CPU s)")
  echo "== $1: ${t} s (${3} CPU s)"
}

phase_time() { # name start-seconds start-cpu
  child_cpu
  report_phase "$1" "$2" $(( CPU - $3 ))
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

# Prints the five test programs of a CTest log that took longest: a program's shards (NAME.shardN)
# are added up, so that the figure is the program's whole time, with its longest shard beside.
slowest_programs() {
  local name=$1 log=$2 top line
  top=$(sed -nE 's/^ *[0-9]+\/[0-9]+ Test +#[0-9]+: ([^ ]+) .* ([0-9.]+) sec$/\1 \2/p' "$log" |
    awk '{ p = $1; sub(/\.shard[0-9]+$/, "", p); sum[p] += $2; n[p]++; if ($2 > top[p]) top[p] = $2 }
         END { for (p in sum) printf "%8.1f s  %s (%d run%s, longest %.1f s)\n", sum[p], p, n[p], (n[p] > 1 ? "s" : ""), top[p] }' |
    sort -rn | head -5)
  echo "== slowest test programs ($name):"
  echo "$top"
  timings+=("slowest test programs ($name):")
  while IFS= read -r line; do timings+=("  $line"); done <<<"$top"
}

# parse_config NAME [--target T]... [--label L] [--tests REGEX] -- CMAKE_ARGS...: sets the
# configuration's build folder, targets, CTest filters (-L LABEL, -R REGEX) and CMake arguments.
parse_config() {
  name=$1; shift
  targets=() filters=()
  while [ "$1" != "--" ]; do
    case $1 in
      --target) targets+=(--target "$2"); shift 2 ;;
      --label) filters+=(-L "$2"); shift 2 ;;
      --tests) filters+=(-R "$2"); shift 2 ;;
      *) echo "parse_config: bad argument $1"; exit 2 ;;
    esac
  done
  shift
  cmake_args=("$@")
  dir=build/$name
}

# configure_config ARGS (as parse_config): configure one configuration; 1 if it fails.
configure_config() {
  local name targets filters cmake_args dir
  parse_config "$@"
  mkdir -p "$dir"
  child_cpu
  local start=$(date +%s) cpu0=$CPU
  cmake -S . -B "$dir" -G Ninja "${LAUNCHER[@]}" "${cmake_args[@]}" >"$dir.configure.log" 2>&1 \
    || { cat "$dir.configure.log"; echo "configure failed ($name)"; return 1; }
  phase_time "configure ($name)" "$start" "$cpu0"
}

# make_config ARGS (as parse_config): build one configured configuration; 1 if it fails.
make_config() {
  local name targets filters cmake_args dir
  parse_config "$@"
  child_cpu
  local start=$(date +%s) cpu0=$CPU
  if ! cmake --build "$dir" -j "$JOBS" "${targets[@]}"; then
    echo "build failed ($name)"; return 1
  fi
  phase_time "build ($name)" "$start" "$cpu0"
}

# test_config ARGS (as parse_config): run the configuration's tests with its own CTest file.
test_config() {
  local name targets filters cmake_args dir
  parse_config "$@"
  local start=$(date +%s)
  rm -rf "$dir/test-results"
  # A filter that selects no case runs green in GoogleTest: each entry's filter is checked against
  # the cases its program lists before the run.
  python3 scripts/check-test-filters.py "$dir" "${filters[@]}" || status=1
  local log=$dir/ctest.log times=$dir/.ctest-times
  # In a subshell of their own, which counts the CPU seconds of the tests alone: the calling
  # shell's count also takes in whatever it reaps meanwhile, and the sanitizer tests' shell reaps
  # the builds and tests beside them when those end first (a warm run's 196 CPU s of them were
  # counted twice, in their own phases and in the sanitizer tests').
  (
    ctest --test-dir "$dir" -j "$TEST_JOBS" "${filters[@]}" --output-on-failure --timeout 1200 2>&1 | tee "$log"
    result=${PIPESTATUS[0]}
    times >"$times"
    exit "$result"
  ) || status=1
  grep -qE 'tests passed, [0-9]+ tests? failed out of [0-9]+' "$log" || status=1
  report_phase "test ($name)" "$start" "$(children_cpu_in "$times")"
  slowest_programs "$name" "$log"
  read -r cases failed <<<"$(count_cases "$dir")"
  echo "== $name: $cases test cases, $failed failed"
  total_pass=$((total_pass + cases - failed))
  total_fail=$((total_fail + failed))
}

mkdir -p build
# Built with clang, the fuzz build's compiler, so that code clang refuses fails here at once; the
# other configurations keep g++, so both compilers see every library. It has the developer tools
# built in and tests them; the product never has them.
SANITIZE=(sanitize -- -DCMAKE_BUILD_TYPE=Debug -DVUDUDA_SYSTEM_HEAP=ON -DVUDUDA_SANITIZE=ON
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DVUDUDA_DEVELOPER_CHEATS=ON)
# Optimised as the product is, without debug information: nothing here reads it (a failed check
# names its own line, and a crash in these programs prints no stack to read it with). Its saving
# is small with g++: a unit built alone took a ninth less CPU time without line tables, all the
# libraries built side by side with and without them on a loaded machine a hundredth less. The
# tests' own sources have none in any configuration (tests/CMakeLists.txt).
REL_FLAGS=(-DCMAKE_BUILD_TYPE=RelWithDebInfo "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O2 -DNDEBUG"
           "-DCMAKE_C_FLAGS_RELWITHDEBINFO=-O2 -DNDEBUG")
# The product configuration is there for what only it has: the in-house heap under every
# allocation, g++ on every library, and the benchmarks, built and not run, so that they cannot
# rot: their own sources compiled as the tests' are, unoptimised and with clang, which builds them
# in a fraction of the time and reports what an optimised build would (they link the libraries as
# the product builds them). Every library, program and benchmark is built; of the tests, the heap's
# own (the runtime's) and the game program itself, which allocates through the heap from its
# first frame, and the README's commands, which say what the program as shipped does (their
# sixteen headless games cost 20 s of CPU under the sanitizers, whose tests play such games
# already), the every-language texts walk, and the second size of each window walk that is walked
# at two (shell_window_sizes_tests: the local world's flows and the game records' at a phone's
# size, the large popups, the menus', later screens' and store's walks in a wide window, and so
# on), whose other size runs above with the same code, and the window suites, first game walks,
# local world flows, small popups, the game records' small walk, the window sizes' program, a
# recorded game watched, the house ads, the store sandbox's cases and the social sandbox's sign-in
# entries, a game watched in a window, the game records' achievement figures, the battle game, the
# leaderboard's panel and weekly reset, the boot screens' first start with its gate, the daily
# challenges' tutorial met once and the window's screenshot games (host_screenshot; for the small
# popups, the watched game, the last seven and the store sandbox's, unit tests were written that
# run their lines above), whose every product line the tests above run too (measured with
# scripts/test-coverage.py); a case costs a third to a half of what it costs under the sanitizers
# (see tests/shell/CMakeLists.txt). Every other test runs above, where the sanitizers check what it
# exercises: a second run here took a third of the run's time and found what the first had found
# (the fuzz corpora likewise run once, above).
# Library sources build sixteen to a unit here as in every configuration (cmake/Vududa.cmake).
# Its build starts after the sanitizer build, whose asset generator has written the asset folder
# of this checkout: its own generator, built from the same sources, is built and not run
# (VUDUDA_GENERATE_ASSETS, tools/assetgen/CMakeLists.txt; it wrote the same bytes again, 5 CPU s).
PRODUCT=(product --target all --target runtime_tests --target shell_texts_walk_tests --target shell_window_sizes_tests
  --target host_screenshot
  --tests '^(runtime\.shard[0-9]+|host\.window_offscreen|shell\.(version|help|hot_code_layout|developer_tools|bench_refuses_without_package|shown_commands|texts_walk_(small|large)|(menuwalk|laterwalk|storewalk)_wide|localworld_phone_[12]|popupcontents_large|gamerecords_(phone|small)|guestrestart_phone|bonusboard_tutorials_phone|window_suites_[12]|firstgamewalk_small|localworld_small_2|popupcontents_small|windowsizes|watchrecorded_2|houseadsandbox_2|socialsandboxentries|watchedinwindow|storesandbox_2|dailychallengetutorial|gamerecords|battlegame|leaderboard|bootscreens)|host\.screenshot_(small|effects|play|art|overlay))$' --
  "${REL_FLAGS[@]}" -DVUDUDA_SYSTEM_HEAP=OFF -DVUDUDA_SANITIZE=OFF -DVUDUDA_BUILD_BENCH=ON
  -DVUDUDA_BENCH_UNOPTIMISED=ON -DVUDUDA_BUILD_FUZZ=OFF -DVUDUDA_SCREENSHOT_TESTS=ON -DVUDUDA_TESTS_IN_ALL=OFF
  -DVUDUDA_GENERATE_ASSETS=OFF)
# The runtime's threads, locks, heap and message servers, and the network library's shared state
# (its idle, receive and lookup threads, the CA store under its reader-writer lock) and the
# platform SDK's stores and log, written from any thread, and the network image loader's
# threads, once more under the thread sanitizer, lightly optimised: its libraries build in four
# fifths of the time the product's optimisation takes. Built with clang, which compiles these
# libraries and their tests far faster than g++ (the product configuration has g++ on every
# library already). The libraries these tests only pass through (the 3D engine and the graphics
# layer, linked for the loading manager's cases, the data readers, the player's profile and the
# platform layer) are built unoptimised, and sixteen sources to a unit: the build costs seven
# tenths, its tests as much as before. So are the platform SDK and the game server's commands,
# whose tests wait on their loopback peers and threads far more than they compute: built cold
# from the same tree side by side, the configuration took 133 CPU s where it took 189 (the SDK 17
# where it took 56), and its tests 25.2 and 25.6 CPU s against 25.8 and 26.1.
TSAN=(tsan --target runtime_tests --target net_tests --target sdk_tests --target server_threads_tests
  --label '^(runtime|net|sdk|server-threads)$' --
  -DCMAKE_BUILD_TYPE=RelWithDebInfo "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O1 -g1 -DNDEBUG"
  "-DCMAKE_C_FLAGS_RELWITHDEBINFO=-O1 -g1 -DNDEBUG" -DVUDUDA_UNITY=16
  "-DVUDUDA_SANITIZE_UNOPTIMISED=^(engine3d|graphics|data|profile|platform|sdk|server)$"
  -DVUDUDA_SANITIZE_THREAD=ON -DVUDUDA_SYSTEM_HEAP=ON
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++)

# The other two configurations build while the sanitizer tests run, at the lowest priority: the
# network, server and SDK tests spend much of their time waiting on their loopback peers, and the
# builds take the cores those leave idle, while a test that has work keeps its core (a niced
# compile gets about one part in seventy of a core a test wants). Their output is printed after
# the tests'. They are configured at once, beside the sanitizer configuration's configure, which
# keeps one core busy and leaves the other idle (a configure took 7 CPU s); their builds wait for
# the sanitizer build, whose asset generator writes the asset folder that theirs write too. The
# thread-sanitizer configuration, a fifth of the product's build, builds first.
rm -f build/.tried-sanitize build/.built-product build/.built-tsan build/.tried-tsan build/.tried-product \
  build/.background-timings build/.beside-timings build/.beside-counts
(
  renice -n 19 -p "$BASHPID" >/dev/null 2>&1 || true
  timings=()
  tsan_configured=0 product_configured=0
  configure_config "${TSAN[@]}" && tsan_configured=1
  configure_config "${PRODUCT[@]}" && product_configured=1
  while [ ! -e build/.tried-sanitize ] && kill -0 $$ 2>/dev/null; do sleep 1; done
  [ "$tsan_configured" = 1 ] && make_config "${TSAN[@]}" && touch build/.built-tsan
  touch build/.tried-tsan
  [ "$product_configured" = 1 ] && make_config "${PRODUCT[@]}" && touch build/.built-product
  touch build/.tried-product
  printf '%s\n' "${timings[@]}" >build/.background-timings
) >build/background-builds.log 2>&1 &
background=$!

sanitize_built=0
configure_config "${SANITIZE[@]}" && make_config "${SANITIZE[@]}" && sanitize_built=1 || status=1
touch build/.tried-sanitize

# Each of those configurations' tests starts as soon as its build is done, beside the sanitizer
# tests (at the normal priority, a test's waits being bounded in wall time), rather than after
# them: the cores the sanitizer tests leave idle while they wait on their peers, and the one the
# last of them leaves at the end, then run the thread sanitizer's tests, which wait on the same
# peers, and the product's, instead of those running alone at the end (in a warm run they took
# 36 s and 53 s there, with a core idle much of the time). Two run at once beside the sanitizer
# tests' three; their output is printed after the sanitizer tests'.
wait_for() { # marker: until the background builds have made it or ended
  while [ ! -e "$1" ] && kill -0 "$background" 2>/dev/null; do sleep 1; done
}
(
  timings=() total_pass=0 total_fail=0 status=0
  TEST_JOBS=${VUDUDA_BESIDE_TEST_JOBS:-$JOBS}
  wait_for build/.tried-tsan
  if [ -e build/.built-tsan ]; then TSAN_OPTIONS=halt_on_error=1 test_config "${TSAN[@]}"; else status=1; fi
  wait_for build/.tried-product
  if [ -e build/.built-product ]; then test_config "${PRODUCT[@]}"; else status=1; fi
  printf '%s\n' "${timings[@]}" >build/.beside-timings
  echo "$total_pass $total_fail $status" >build/.beside-counts
) >build/beside-tests.log 2>&1 &
beside=$!

[ "$sanitize_built" = 1 ] && test_config "${SANITIZE[@]}"

wait "$background"
echo "== the thread-sanitizer and product builds (run beside the sanitizer tests):"
cat build/background-builds.log
while IFS= read -r line; do timings+=("$line (beside the tests)"); done <build/.background-timings
wait "$beside"
echo "== the thread-sanitizer and product tests (run beside the sanitizer tests once built):"
cat build/beside-tests.log
while IFS= read -r line; do timings+=("$line (beside the sanitizer tests)"); done <build/.beside-timings
if read -r pass fail beside_status <build/.beside-counts; then
  total_pass=$((total_pass + pass)); total_fail=$((total_fail + fail))
  [ "$beside_status" = 0 ] || status=1
else
  status=1
fi

echo "== times"
printf '   %s\n' "${timings[@]}"
child_cpu
echo "   total: $(( $(date +%s) - t0 )) s (${CPU} CPU s)"
if [ -n "${CCACHE_STATSLOG:-}" ] && [ -f "$CCACHE_STATSLOG" ]; then
  hits=$(grep -cE '^(direct|preprocessed)_cache_hit$' "$CCACHE_STATSLOG" || true)
  misses=$(grep -cx cache_miss "$CCACHE_STATSLOG" || true)
  compiles=$((hits + misses))
  echo "== compiler cache: $hits of $compiles compiles found in the cache ($(( compiles ? 100 * hits / compiles : 0 ))%), $misses compiled"
fi
echo "tests: ${total_pass} passed, ${total_fail} failed"
exit $status
