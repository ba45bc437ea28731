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
  # The libraries read their standard headers precompiled (cmake/Vududa.cmake): the cache serves
  # such compiles only when told that the form's macros and time stamps may be left out of its key.
  export CCACHE_BASEDIR="$ROOT" CCACHE_NOHASHDIR=1 CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime
  LAUNCHER=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi
# Once configured, the build itself configures again when a CMake file changes.
if [ ! -f build/release/build.ninja ]; then
  cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DVUDUDA_BUILD_TESTS=OFF "${LAUNCHER[@]}" >/dev/null
fi
# The game and the assets it draws (fonts, pictures, meshes, sounds), which the generator writes.
# A call with nothing to build prints nothing of the build: the source-folder check and the
# "no work" line are left out (a dry run cannot tell, as it always counts that check as work).
build_status=0
cmake --build build/release -j "${VUDUDA_JOBS:-$(nproc)}" --target vududa game_assets 2>&1 \
  | { grep --line-buffered -v -e '^ninja: no work to do' -e '^\[0/[0-9]*\] Re-checking globbed directories' || true; } \
  || build_status=$?
if [ "$build_status" -ne 0 ]; then
  echo "run.sh: the build failed (see above)" >&2
  exit "$build_status"
fi

if [ $# -eq 0 ]; then
  if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
    exec build/release/shell/vududa --window
  fi
  echo "run.sh: no display (DISPLAY is not set), so the computer plays a headless game; with a display ./run.sh opens the game's window" >&2
fi
exec build/release/shell/vududa "$@"
