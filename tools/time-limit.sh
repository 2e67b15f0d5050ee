#!/bin/sh
# time-limit.sh SECONDS NAME COMMAND...: runs COMMAND, and ends it (and
# fails) when it runs longer than SECONDS, saying which run it was, so that
# a hang fails the make target instead of holding the machine.
if [ $# -lt 3 ]; then
    echo "usage: $0 SECONDS NAME COMMAND..." >&2
    exit 2
fi
seconds=$1
name=$2
shift 2
timeout -k 10 "$seconds" "$@"
rc=$?
if [ $rc -eq 124 ] || [ $rc -eq 137 ]; then
    echo "$name: stopped after its time limit of $seconds s (a hang?)" >&2
fi
exit $rc
