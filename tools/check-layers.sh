#!/bin/sh
# Checks that every folder under src/ includes only its own folder and the
# folders below it.  The layers, from the ground up:
#   maze  platform  engine  state  levels  view3d  gameplay  frontend  shell
# (maze, the maze compiler, is plain C++ that the data generator shares.)
# Only platform/ may include the machine's own headers (SDL, X11, POSIX,
# <filesystem>): everything else reaches the machine through the platform.
# Prints each offending include as FILE:LINE and exits 1 when there is one.
# Usage: check-layers.sh [SRC_DIR]   (default: the src folder beside tools/)
root=${1:-$(dirname "$0")/../src}
cd "$root" || exit 2
find . -name '*.h' -o -name '*.cpp' | sort | xargs grep -n '^[[:space:]]*#[[:space:]]*include[[:space:]]*[<"]' |
awk -v root="$root" '
BEGIN {
    n = split("maze platform engine state levels view3d gameplay frontend shell", order, " ")
    for (i = 1; i <= n; ++i) rank[order[i]] = i
    bad = 0
}
{
    # ./area/file.cpp:LINE:#include "other/header.h"
    split($0, parts, ":")
    file = substr(parts[1], 3)
    shown = root "/" file
    line = parts[2]
    split(file, path, "/")
    from = path[1]
    if (match($0, /<[^>]*>/)) {
        header = substr($0, RSTART + 1, RLENGTH - 2)
        if (from != "platform" && header ~ /^(SDL|X11\/|sys\/|unistd\.h|dirent\.h|fcntl\.h|pwd\.h|filesystem$)/) {
            print shown ":" line ": " from " includes <" header ">, which only platform may use"
            bad = 1
        }
        next
    }
    if (!match($0, /"[^"]*"/)) next
    target = substr($0, RSTART + 1, RLENGTH - 2)
    if (index(target, "/") == 0) {
        print shown ":" line ": includes \"" target "\" without its folder"
        bad = 1
        next
    }
    split(target, tpath, "/")
    to = tpath[1]
    if (!(from in rank)) {
        print shown ":" line ": the folder " from " is not one of the layers"
        bad = 1
        next
    }
    if (!(to in rank)) {
        print shown ":" line ": includes \"" target "\", which is not in a layer"
        bad = 1
        next
    }
    if (rank[to] > rank[from]) {
        print shown ":" line ": " from " includes \"" target "\" from the higher layer " to
        bad = 1
    }
}
END { exit bad }
'
