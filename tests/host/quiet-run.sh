#!/bin/sh
# Runs a command and fails when it writes anything to its standard error: a normal run of the
# game keeps that stream for faults, so a line there is one (or a debug line left in).
err=$(mktemp)
trap 'rm -f "$err"' EXIT
"$@" 2>"$err"
status=$?
if [ -s "$err" ]; then
    echo "standard error of a normal run is not empty:" >&2
    cat "$err" >&2
    exit 1
fi
exit $status
