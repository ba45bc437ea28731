#!/usr/bin/env bash
# Builds one fuzz target with clang's libFuzzer (address and undefined-behaviour sanitizers on,
# C library heap) and fuzzes it on a copy of its corpus.
#   ./fuzz.sh NAME SECONDS     e.g. ./fuzz.sh SaveFile 300
# NAME is the target without "Fuzz" (fuzz/<NAME>Fuzz.cpp). New inputs land in
# build/fuzz/corpus/<name>; a crash leaves its input in build/fuzz/crashes/<name>, to be added
# to fuzz/corpus/<name> once mended. FUZZ_JOBS (4) compiles, FUZZ_MAX_LEN (65536) the largest input.
set -euo pipefail
cd "$(dirname "$0")"

if [ $# -ne 2 ]; then
  echo "usage: $0 NAME SECONDS" >&2
  exit 2
fi
name=$1
seconds=$2
lower=$(sed -E 's/([a-z0-9])([A-Z])/\1_\2/g' <<<"$name" | tr '[:upper:]' '[:lower:]')
if [ ! -f "fuzz/${name}Fuzz.cpp" ]; then
  echo "no fuzz target fuzz/${name}Fuzz.cpp" >&2
  exit 2
fi

if ! command -v clang++ >/dev/null || ! ls /usr/lib/llvm-*/lib/clang/*/lib/linux/libclang_rt.fuzzer-x86_64.a >/dev/null 2>&1; then
  sudo=""
  [ "$(id -u)" -ne 0 ] && sudo=sudo
  $sudo apt-get update
  $sudo apt-get install -y clang libclang-rt-14-dev
fi

dir=build/fuzz
# A fresh clone has no build folder yet: the configure log goes beside the one made here.
mkdir -p "$dir"
# The compiler cache keys on paths relative to the checkout, as in the test command, so a clone
# anywhere finds what an earlier fuzz build compiled.
launcher=()
if command -v ccache >/dev/null; then
  export CCACHE_BASEDIR="$(pwd)" CCACHE_NOHASHDIR=1
  export CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime
  export CCACHE_MAXSIZE=${CCACHE_MAXSIZE:-20G}
  launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi
flags="-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer"
CC=clang CXX=clang++ cmake -S . -B "$dir" -G Ninja "${launcher[@]}" \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVUDUDA_SYSTEM_HEAP=ON -DVUDUDA_SANITIZE=OFF -DVUDUDA_FUZZ=ON \
  -DCMAKE_C_FLAGS="$flags" -DCMAKE_CXX_FLAGS="$flags" \
  -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined" >"$dir.configure.log" 2>&1 \
  || { cat "$dir.configure.log"; exit 1; }
cmake --build "$dir" -j "${FUZZ_JOBS:-4}" --target "fuzz_${lower}"

corpus=$dir/corpus/$lower
crashes=$dir/crashes/$lower
mkdir -p "$corpus" "$crashes"
cp -n fuzz/corpus/"$lower"/* "$corpus"/ 2>/dev/null || true
export VUDUDA_HOME="$(mktemp -d)"
trap 'rm -rf "$VUDUDA_HOME"' EXIT
# Inputs up to 64 KiB: room for files nested as deep as the readers allow (a scene of tab controls
# nested to the depth limit is some 7 KB), where libFuzzer's default would stop at 4 KiB.
"$dir/fuzz/fuzz_${lower}" -max_total_time="$seconds" -max_len="${FUZZ_MAX_LEN:-65536}" -timeout=30 -rss_limit_mb=4096 \
  -artifact_prefix="$crashes/" -print_final_stats=1 "$corpus"
