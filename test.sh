#!/usr/bin/env bash
# Sets up, builds and runs every test, twice: once with the C library heap under
# AddressSanitizer and UndefinedBehaviorSanitizer, once as the product is built (in-house heap).
set -uo pipefail
cd "$(dirname "$0")"

bash scripts/install-deps.sh || { echo "dependency installation failed"; exit 1; }

JOBS=$(nproc)
export ALSOFT_DRIVERS=null
export VUDUDA_HOME="$(mktemp -d)"
trap 'rm -rf "$VUDUDA_HOME"' EXIT

total_pass=0
total_fail=0
status=0

run_config() {
  local name=$1; shift
  local dir=build/$name
  local start=$(date +%s)
  cmake -S . -B "$dir" -G Ninja "$@" >"$dir.configure.log" 2>&1 \
    || { mkdir -p build; cat "$dir.configure.log"; echo "configure failed ($name)"; status=1; return; }
  if ! cmake --build "$dir" -j "$JOBS"; then
    echo "build failed ($name)"; status=1; return
  fi
  echo "build time ($name): $(( $(date +%s) - start )) s"
  local log=$dir/ctest.log
  ctest --test-dir "$dir" -j "$JOBS" --output-on-failure --timeout 600 2>&1 | tee "$log"
  [ "${PIPESTATUS[0]}" -eq 0 ] || status=1
  # "100% tests passed, 0 tests failed out of 42"
  local line=$(grep -E 'tests passed, [0-9]+ tests? failed out of [0-9]+' "$log" | tail -n 1)
  if [ -n "$line" ]; then
    local failed=$(sed -E 's/.* ([0-9]+) tests? failed out of ([0-9]+).*/\1/' <<<"$line")
    local all=$(sed -E 's/.* failed out of ([0-9]+).*/\1/' <<<"$line")
    total_fail=$((total_fail + failed))
    total_pass=$((total_pass + all - failed))
  else
    status=1
  fi
}

mkdir -p build
run_config sanitize -DCMAKE_BUILD_TYPE=Debug -DVUDUDA_SYSTEM_HEAP=ON -DVUDUDA_SANITIZE=ON
run_config product -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVUDUDA_SYSTEM_HEAP=OFF -DVUDUDA_SANITIZE=OFF

echo "tests: ${total_pass} passed, ${total_fail} failed"
exit $status
