#!/bin/sh
# Builds the libFuzzer targets with clang and runs each one for a while from
# a seed corpus: the targets' own seeds plus files of the generated data.
#   run-fuzz.sh [SECONDS]   seconds per target (default FUZZ_TIME or 60)
#   FUZZ_BUILD  build folder (default build-fuzz in the source folder)
#   FUZZ_JOBS   targets run at the same time (default: the number of cores)
#   JOBS        parallel build jobs (default 2)
# Each target's executions and coverage are printed at the end; the run
# fails when a target finds a crash or a broken property (the input is
# kept in the build folder as crash-*).
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
build=${FUZZ_BUILD:-$root/build-fuzz}
seconds=${1:-${FUZZ_TIME:-60}}
jobs=${JOBS:-2}
parallel=${FUZZ_JOBS:-$(nproc 2>/dev/null || echo 1)}
targets="bitmap wav floor wall savegame highscore filename settings maze"

CC=clang CXX=clang++ cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBIX_FUZZ=ON
cmake --build "$build" -j "$jobs" --target gamedata $(for t in $targets; do echo fuzz_$t; done)

# Seeds from the generated data: the smaller pictures and sounds (large
# seeds slow every execution down), every floor and wall file.
seed() {  # target, files...
    dir=$build/fuzz-corpus/$1
    shift
    mkdir -p "$dir"
    for f in "$@"; do [ -f "$f" ] && cp "$f" "$dir/data-$(basename "$f")"; done
    return 0
}
seed bitmap $(ls -S "$build"/Bitmaps/*.bmp | tail -n 4)
seed wav $(ls -S "$build"/Sounds/*.wav | tail -n 6)
seed floor "$build"/Levels/*.flr
seed wall "$build"/Levels/*.3DD
for t in savegame highscore filename settings; do mkdir -p "$build/fuzz-corpus/$t"; done

run() {  # target
    corpus=$build/fuzz-corpus/$1
    log=$build/fuzz-$1.log
    (cd "$build" && BIX_FUZZ_SEED_DIR="$corpus" "$build/fuzz/fuzz_$1" -max_total_time="$seconds" \
        -max_len=65536 -print_final_stats=1 -artifact_prefix="$build/crash-$1-" "$corpus" >"$log" 2>&1)
}

status=0
running=0
pids=""
for t in $targets; do
    echo "== fuzz_$t for ${seconds}s"
    run "$t" &
    pids="$pids $t:$!"
    running=$((running + 1))
    if [ "$running" -ge "$parallel" ]; then
        wait
        running=0
    fi
done
for entry in $pids; do
    t=${entry%%:*}
    if ! wait "${entry#*:}" 2>/dev/null; then :; fi
done
wait || true

echo
printf '%-10s %12s %8s %8s  %s\n' target executions cov ft result
for t in $targets; do
    log=$build/fuzz-$t.log
    execs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -n 1)
    cov=$(grep -o 'cov: [0-9]*' "$log" | tail -n 1 | cut -d' ' -f2)
    ft=$(grep -o 'ft: [0-9]*' "$log" | tail -n 1 | cut -d' ' -f2)
    if ls "$build"/crash-"$t"-* >/dev/null 2>&1 || grep -q 'ERROR: libFuzzer\|SUMMARY: .*Sanitizer\|property failed' "$log"; then
        result="FOUND A PROBLEM (see $log)"
        status=1
    else
        result=ok
    fi
    printf '%-10s %12s %8s %8s  %s\n' "$t" "${execs:-?}" "${cov:-?}" "${ft:-?}" "$result"
done
exit $status
