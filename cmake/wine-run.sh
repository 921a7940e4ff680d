#!/usr/bin/env bash
# Runs a Windows program under Wine for CTest, as `wine PROGRAM ARGS...` does, once more when Wine
# itself could not start it: on a busy machine a new process's first exchange with the wineserver
# is now and then cut ("wine client error:0: recvmsg: Connection reset by peer") before a line of
# the program has run. Only that failure is tried again, once; whatever the program itself
# reports, and its exit code, pass through unchanged.
set -u
log=$(mktemp)
trap 'rm -f "$log"' EXIT
for attempt in 1 2; do
    wine "$@" 2>"$log"
    code=$?
    cat "$log" >&2
    if [ "$code" -eq 0 ] || [ "$attempt" -eq 2 ] || ! grep -q '^wine client error:' "$log"; then
        exit "$code"
    fi
    echo "wine-run: Wine could not start the program; starting it once more" >&2
done
