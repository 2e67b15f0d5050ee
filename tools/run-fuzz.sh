#!/bin/sh
# Builds the libFuzzer targets with clang and runs each for a short while
# from a small seed corpus that the targets write themselves.
#   FUZZ_TIME   seconds per target (default 20)
#   FUZZ_BUILD  build folder (default build-fuzz beside this script's parent)
#   JOBS        parallel build jobs (default 2)
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
build=${FUZZ_BUILD:-$root/build-fuzz}
seconds=${FUZZ_TIME:-20}
jobs=${JOBS:-2}

CC=clang CXX=clang++ cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBIX_FUZZ=ON
cmake --build "$build" -j "$jobs" --target fuzz_bitmap fuzz_wav

status=0
for name in bitmap wav; do
    corpus=$build/fuzz-corpus/$name
    mkdir -p "$corpus"
    echo "== fuzz_$name for ${seconds}s"
    if ! (cd "$build" && BIX_FUZZ_SEED_DIR="$corpus" "$build/fuzz/fuzz_$name" \
            -max_total_time="$seconds" -print_final_stats=1 "$corpus"); then
        echo "fuzz_$name found a problem (the crashing input is in $build)" >&2
        status=1
    fi
done
exit $status
