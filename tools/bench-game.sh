#!/bin/sh
# The whole game's figures, played as a player would under an X server:
# time to the first picture (wall clock, and the processor time the game
# spent until then), CPU in % of one core over 20 s in the menu and
# 20 s of play in the 3D view, peak resident memory and thread count, and
# the spread of the intervals between the pictures of play (median and
# 99th percentile), in a 640x480 window and full screen, at each picture
# rate of BENCH_RATES (default: classic 60 144, as --frame-rate takes them).
#
#   tools/bench-game.sh BUILD_DIR [RENDERER...]
#
# RENDERER: auto (default), surface, software, accelerated; each is run in
# turn.  Without DISPLAY an Xvfb of 1280x1024 is started for the run (and a
# full screen shows the picture at 1280x960).  BENCH_SECONDS changes the 20 s.
# Keys are sent with xdotool.  These are measurements only: nothing fails on
# a figure.  BENCH_SHOTS=DIR keeps a picture of the screen after each phase.
set -u
build=${1:?usage: bench-game.sh BUILD_DIR [RENDERER...]}
shift
renderers=${*:-auto}
secs=${BENCH_SECONDS:-20}
rates=${BENCH_RATES:-classic 60 144}
game=$build/bixtalmor
[ -x "$game" ] || { echo "bench-game: no $game" >&2; exit 1; }
command -v xdotool >/dev/null || { echo "bench-game: xdotool is not installed, skipped"; exit 0; }

xvfb_pid=""
game_pid=""
cleanup() {
    [ -n "$game_pid" ] && kill "$game_pid" 2>/dev/null
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
}
trap cleanup EXIT INT TERM

if [ -z "${DISPLAY:-}" ]; then
    command -v Xvfb >/dev/null || { echo "bench-game: no DISPLAY and no Xvfb, skipped"; exit 0; }
    n=90
    while [ -e /tmp/.X11-unix/X$n ] || [ -e /tmp/.X$n-lock ]; do n=$((n + 1)); done
    Xvfb :$n -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
    xvfb_pid=$!
    export DISPLAY=:$n
    # Until the server answers, not just until its socket is there: the
    # socket comes while the server is still starting (its keymap is being
    # compiled), and the first game's start-up would pay for that.  A
    # player's X server is up long before the game starts.
    i=0
    while ! xdotool getdisplaygeometry >/dev/null 2>&1 && [ $i -lt 100 ]; do sleep 0.1; i=$((i + 1)); done
fi

ticks=$(getconf CLK_TCK)
# CPU seconds (user + system) of a process so far, in clock ticks.
cpu() { awk '{print $14 + $15}' "/proc/$1/stat" 2>/dev/null || echo 0; }
# CPU over the next $secs seconds, in % of one core.
measure() {
    a=$(cpu "$1")
    sleep "$secs"
    b=$(cpu "$1")
    # BENCH_SHOTS=DIR keeps a picture of the screen at the end of each phase.
    [ -n "${BENCH_SHOTS:-}" ] && command -v xwd >/dev/null && xwd -root -silent >"$BENCH_SHOTS/$2.xwd"
    awk -v a="$a" -v b="$b" -v t="$ticks" -v s="$secs" 'BEGIN { printf "%.1f", (b - a) * 100 / t / s }'
}
now_ns() { date +%s%N; }
# A key held long enough for the game's next look at the keyboard.
tap() { xdotool keydown "$1"; sleep 0.2; xdotool keyup "$1"; }

run() {
    renderer=$1
    where=$2   # window or fullscreen
    rate=$3    # as --frame-rate takes it
    log=$(mktemp)
    # A settings folder of its own: the game remembers full screen or window
    # at its end, and the next run must open as asked.
    config=$(mktemp -d)
    if [ "$where" = window ]; then windowed=1; else windowed=0; fi
    start=$(now_ns)
    XDG_CONFIG_HOME=$config SDL_AUDIODRIVER=dummy BIX_TIMING=1 BIX_TIMING_TAIL=$secs BIX_RENDERER=$renderer \
        BIX_WINDOWED=$windowed "$game" --frame-rate "$rate" 2>"$log" &
    game_pid=$!
    # The logos and the intro's first page, then Escape ends the intro (it
    # is looked at only while a page waits; the menu takes no Escape).
    sleep 12
    for i in 1 2 3 4 5 6; do tap Escape; sleep 0.8; done
    sleep 2
    menu=$(measure $game_pid "$renderer-$where-menu")
    # NEW GAME, the status door, then Enter for the 3D view and a slow turn.
    tap Return
    sleep 9
    tap Return
    sleep 1
    xdotool keydown Left
    play=$(measure $game_pid "$renderer-$where-3d")
    xdotool keyup Left
    rss=$(awk '/VmHWM/ {printf "%.1f", $2 / 1024}' /proc/$game_pid/status)
    threads=$(awk '/Threads/ {print $2}' /proc/$game_pid/status)
    kill -TERM $game_pid
    wait $game_pid 2>/dev/null
    game_pid=""
    chosen=$(sed -n 's/^Bix Talmor: renderer \([a-z]*\).*/\1/p' "$log" | head -1)
    first=$(awk -v t0="$start" '/first picture at/ { split($6, a, "."); printf "%.0f", (a[1] * 1e9 + a[2] * 1e3 - t0) / 1e6; exit }' "$log")
    firstcpu=$(sed -n 's/^Bix Talmor: first picture at .*(cpu \([0-9]*\) ms).*/\1/p' "$log" | head -1)
    median=$(sed -n 's/^Bix Talmor: picture intervals median \([0-9.]*\) ms.*/\1/p' "$log" | head -1)
    p99=$(sed -n 's/^Bix Talmor: picture intervals .* p99 \([0-9.]*\) ms.*/\1/p' "$log" | head -1)
    rm -f "$log"
    rm -rf "$config"
    printf '%-12s %-10s %-7s %-11s %8s %8s %8s %8s %8s %8s %8s %8s\n' "$renderer" "$where" "$rate" "${chosen:-?}" \
        "$menu" "$play" "$rss" "$threads" "${first:-?}" "${firstcpu:-?}" "${median:-?}" "${p99:-?}"
}

echo "Whole game under X ($DISPLAY), ${secs} s each; CPU in % of one core"
printf '%-12s %-10s %-7s %-11s %8s %8s %8s %8s %8s %8s %8s %8s\n' asked screen rate renderer "menu%" "3D%" \
    "peakMB" threads "first ms" "its cpu" "pic ms" "p99 ms"
for r in $renderers; do
    for rate in $rates; do
        run "$r" window "$rate"
        run "$r" fullscreen "$rate"
    done
done
