#!/usr/bin/env bash
# Builds the benchmarks in Release (in-house heap) and runs them all.
set -euo pipefail
cd "$(dirname "$0")"

bash scripts/install-deps.sh
cmake -S . -B build/bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DVUDUDA_BUILD_TESTS=OFF -DVUDUDA_BUILD_BENCH=ON >/dev/null
cmake --build build/bench -j "$(nproc)"
for b in build/bench/bench/*_bench; do
  echo "== $b"
  "$b" "$@"
done
