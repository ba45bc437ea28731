#!/usr/bin/env bash
# Sets up, builds and runs the game.
set -euo pipefail
cd "$(dirname "$0")"

bash scripts/install-deps.sh
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DVUDUDA_BUILD_TESTS=OFF >/dev/null
cmake --build build/release -j "$(nproc)" --target vududa
exec build/release/shell/vududa "$@"
