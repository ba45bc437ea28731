#!/usr/bin/env bash
# Sets up, builds and runs the game: its window where there is a display, else the headless game.
# Options pass through to the game (./run.sh --help lists them).
set -euo pipefail
cd "$(dirname "$0")"
ROOT=$(pwd)
mkdir -p build

# The set-up runs again only when the package list changed since it last passed.
deps_stamp=build/.install-deps.stamp
deps_sum=$(sha256sum scripts/install-deps.sh | cut -d' ' -f1)
if [ "$(cat "$deps_stamp" 2>/dev/null || true)" != "$deps_sum" ]; then
  bash scripts/install-deps.sh
  echo "$deps_sum" >"$deps_stamp"
fi

LAUNCHER=()
if command -v ccache >/dev/null; then
  export CCACHE_BASEDIR="$ROOT" CCACHE_NOHASHDIR=1
  LAUNCHER=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi
# Once configured, the build itself configures again when a CMake file changes.
if [ ! -f build/release/build.ninja ]; then
  cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DVUDUDA_BUILD_TESTS=OFF "${LAUNCHER[@]}" >/dev/null
fi
# The game and the assets it draws (fonts, pictures, meshes, sounds), which the generator writes.
# A dry run first keeps a call with nothing to build quiet.
if ! ninja -C build/release -n vududa game_assets 2>/dev/null | grep -q '^ninja: no work to do'; then
  cmake --build build/release -j "${VUDUDA_JOBS:-$(nproc)}" --target vududa game_assets
fi

if [ $# -eq 0 ]; then
  if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
    exec build/release/shell/vududa --window
  fi
  echo "run.sh: no display (DISPLAY is not set), so the computer plays a headless game; with a display ./run.sh opens the game's window" >&2
fi
exec build/release/shell/vududa "$@"
