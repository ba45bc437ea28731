#!/usr/bin/env bash
# The game started with no server variables makes no network connection: every connect, sendto
# and sendmsg of the program and all its threads is traced, and none may name an internet
# address (a name lookup would be one, too). Local sockets (the display, the sound server) pass.
set -u
program="$1"
frames="${2:-150}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
# A machine that forbids tracing cannot run the check; the test is skipped there, not passed.
if ! strace -f -qq -o "$work/probe" -e trace=connect true >/dev/null 2>&1; then
  echo "strace cannot trace processes here"
  exit 77
fi
mkdir -p "$work/home"
# The leak checker cannot run under a tracer; the other test programs check leaks.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
env -u VUDUDA_GAME_SERVER -u VUDUDA_INBOX_SERVER -u VUDUDA_ASSET_SERVER -u VUDUDA_CA_FILE \
    -u VUDUDA_REQUEST_SIGNING_KEY -u VUDUDA_LINK_HOSTS -u VUDUDA_WEB_HOSTS \
    VUDUDA_HOME="$work/home" SDL_VIDEODRIVER=offscreen ALSOFT_DRIVERS=null \
    strace -f -qq --seccomp-bpf -o "$work/calls" -e trace=connect,sendto,sendmsg -e signal=none \
    "$program" --window --frames "$frames" >"$work/out" 2>&1
status=$?
if [ "$status" -ne 0 ]; then
  echo "the game ended with status $status"
  tail -n 20 "$work/out"
  exit 1
fi
if grep -E 'AF_INET6?\b' "$work/calls"; then
  echo "the offline game reached for the network (calls above)"
  exit 1
fi
echo "no network connection in $frames frames"
