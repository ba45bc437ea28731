#!/usr/bin/env bash
# Builds the benchmarks in the configuration ./run.sh builds for players (Release, the in-house
# heap, the libraries' precompiled headers and unity batches), runs them all and prints the table
# of the hot paths (scripts/bench-table.py): each row ours beside its peer or its goal, from this
# one run, the window's rows in the player's case. With --table first, only the table; other
# arguments pass to every benchmark. To set a change beside the commit before it, build that
# commit alike in another folder and run scripts/bench-table.py --against that folder.
set -euo pipefail
cd "$(dirname "$0")"

table_only=0
if [ "${1:-}" = "--table" ]; then table_only=1; shift; fi
bash scripts/install-deps.sh
launcher=()
if command -v ccache >/dev/null; then
  # As in ./run.sh: the libraries' precompiled headers are served by the cache only so.
  export CCACHE_BASEDIR="$(pwd)" CCACHE_NOHASHDIR=1 CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime
  launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi
# ./run.sh's own arguments, with the benchmarks: the libraries are compiled as the players' are.
cmake -S . -B build/bench -G Ninja "${launcher[@]}" -DCMAKE_BUILD_TYPE=Release -DVUDUDA_BUILD_TESTS=OFF -DVUDUDA_BUILD_BENCH=ON >/dev/null
cmake --build build/bench -j "$(nproc)"
if [ "$table_only" = 0 ]; then
  for b in build/bench/bench/*_bench; do
    echo "== $b"
    "$b" "$@"
  done
fi
echo "== the hot paths, ours beside the peers and goals"
python3 scripts/bench-table.py --build build/bench
