#!/bin/sh
# Runs a command and fails when it writes anything to its standard error: a normal run of the
# game keeps that stream for faults, so a line there is one (or a debug line left in).
# The run has a data root of its own (VUDUDA_HOME, which the documents and caches folders follow):
# it starts as a new player whatever an earlier run saved, and never writes the user's folders.
err=$(mktemp)
home=$(mktemp -d)
trap 'rm -f "$err"; rm -rf "$home"' EXIT
VUDUDA_HOME="$home" "$@" 2>"$err"
status=$?
if [ -s "$err" ]; then
    echo "standard error of a normal run is not empty:" >&2
    cat "$err" >&2
    exit 1
fi
exit $status
