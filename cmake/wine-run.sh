#!/usr/bin/env bash
# Runs a Windows program under Wine for CTest, as `wine PROGRAM ARGS...` does, once more when Wine
# itself could not start it: on a busy machine a new process's first exchange with the wineserver
# is now and then cut ("wine client error:0: recvmsg: Connection reset by peer") before a line of
# the program has run, and now and then the start fails with no word at all. Every program run
# here is a test program, which prints before it can fail, so a failure with nothing printed on
# either stream is taken for Wine's too. Only those failures are tried again, once; whatever the
# program itself reports, and its exit code, pass through unchanged. Its output goes to files,
# never through a pipe: Wine's background processes would hold a pipe open.
set -u
out=$(mktemp)
err=$(mktemp)
trap 'rm -f "$out" "$err"' EXIT
for attempt in 1 2; do
    wine "$@" >"$out" 2>"$err"
    code=$?
    cat "$out"
    cat "$err" >&2
    if [ "$code" -eq 0 ] || [ "$attempt" -eq 2 ]; then
        exit "$code"
    fi
    if ! grep -q '^wine client error:' "$err" && { [ -s "$out" ] || [ -s "$err" ]; }; then
        exit "$code"
    fi
    echo "wine-run: Wine could not start the program; starting it once more" >&2
done
