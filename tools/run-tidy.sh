#!/bin/sh
# The static analyser over the game, the tools and the soak: clang-tidy with
# the checks of .clang-tidy on every source the build compiles there (read
# from BUILD/compile_commands.json, which the build writes).  Prints each
# finding with its file and line; exits 1 when there is one.
# Usage: run-tidy.sh BUILD [JOBS]
build=${1:?usage: run-tidy.sh BUILD [JOBS]}
jobs=${2:-2}
root=$(cd "$(dirname "$0")/.." && pwd)
commands="$build/compile_commands.json"
if [ ! -f "$commands" ]; then
    echo "run-tidy.sh: no $commands (run make build first)" >&2
    exit 2
fi
files=$(sed -n 's/^ *"file": "\(.*\)",\{0,1\}$/\1/p' "$commands" | grep -E "^$root/(src|tools|soak)/" | sort -u)
if [ -z "$files" ]; then
    echo "run-tidy.sh: no sources found in $commands" >&2
    exit 2
fi
log=$(mktemp)
# One clang-tidy for every four files, JOBS at a time.
echo "$files" | xargs -P "$jobs" -n 4 clang-tidy -p "$build" --quiet >"$log" 2>/dev/null
status=$?
grep -E "(warning|error):" "$log" | sort -u
found=$(grep -cE "(warning|error):" "$log")
rm -f "$log"
if [ "$found" -ne 0 ] || [ "$status" -ne 0 ]; then
    echo "clang-tidy: $found finding(s)" >&2
    exit 1
fi
echo "clang-tidy: no findings in $(echo "$files" | wc -l) files"
