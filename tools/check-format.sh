#!/bin/sh
# Checks every C++ file of the project against .clang-format (clang-format 14,
# as Debian ships it) and names each file that differs.  With --fix, formats
# them in place instead.
cd "$(dirname "$0")/.." || exit 2
formatter=${CLANG_FORMAT:-clang-format}
if ! command -v "$formatter" >/dev/null 2>&1; then
    echo "check-format: $formatter not found (make deps installs clang-format)" >&2
    exit 2
fi
# tests/layers holds deliberately wrong sources for the layer check.
files=$(find src tests tools bench fuzz \( -name '*.cpp' -o -name '*.h' \) -not -path '*/build*' -not -path 'tests/layers/*' | sort)
if [ "$1" = "--fix" ]; then
    echo "$files" | xargs "$formatter" -i
    exit 0
fi
bad=0
for f in $files; do
    if ! "$formatter" --dry-run --Werror "$f" >/dev/null 2>&1; then
        echo "$f: not formatted (run tools/check-format.sh --fix)"
        bad=1
    fi
done
exit $bad
