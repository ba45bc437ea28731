#!/bin/sh
# Compiles with another compiler than the project's: CMake calls a target's compiler launcher
# as "LAUNCHER... PROJECT_COMPILER ARGS...". Used as
#   compile-with.sh COMPILER [LAUNCHER...] -- PROJECT_COMPILER ARGS...
# it runs "LAUNCHER... COMPILER ARGS..." (the launcher being the compiler cache, if any).
compiler=$1
shift
launchers=""
while [ "$#" -gt 0 ] && [ "$1" != "--" ]; do
  launchers="$launchers $1"
  shift
done
[ "$#" -ge 2 ] || { echo "compile-with.sh: missing -- PROJECT_COMPILER" >&2; exit 2; }
shift 2
exec $launchers "$compiler" "$@"
