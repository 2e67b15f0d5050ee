#!/bin/sh
# tools/screenshots.sh BUILD OUTDIR CAPTIONS
# The store's screenshots (make screenshots), from scripted play on the
# headless runner over the build's data: the main menu, a maze in the 3D
# view and on the overhead map, and the card round after level 3 (played
# there by the robot).  Each is written as OUTDIR/NAME.png, and
# OUTDIR/captions.txt gives each file its caption (CAPTIONS holds NAME|CAPTION
# lines, the list the metainfo names).
set -e
build=$(cd "$1" && pwd)
out=$2
captions=$3
runner="$build/bixtalmor-headless"
robot="$build/bixtalmor-robot"
datagen="$build/tools/datagen/datagen"
for tool in "$runner" "$robot" "$datagen"; do
    [ -x "$tool" ] || { echo "screenshots.sh: $tool is missing (make build)" >&2; exit 1; }
done
mkdir -p "$out"
out=$(cd "$out" && pwd)
work="$out/work"
rm -rf "$work"
mkdir -p "$work/play" "$work/cards"

# The menu, then a new game: a few steps on the map, then the 3D view.
cat >"$work/play/play.txt" <<'SCRIPT'
0     down SPACE      # held through the logos: the intro is skipped
16500 up SPACE
17900 shot menu.bmp
18000 tap RETURN      # NEW GAME
27200 down LEFT
28200 up LEFT
29000 shot map.bmp
29200 tap RETURN      # the 3D view
30500 shot view3d.bmp
31000 close
SCRIPT
(cd "$work/play" && "$runner" --data "$build" --script play.txt >play.out)

# The robot plays levels 1 to 3; the card round is shot as the last pair
# but one has been turned up (just after the last Enter but one is let go).
(cd "$work/cards" && "$robot" --data "$build" --script robot.txt --stop-at-level 4 >robot.out)
at=$(awk '$2 == "up" && $3 == "RETURN" { prev = last; last = $1 } END { if (prev) print prev + 60 }' \
    "$work/cards/robot.txt")
[ -n "$at" ] || { echo "screenshots.sh: the robot's game has no card round" >&2; exit 1; }
{ grep -v '^#' "$work/cards/robot.txt"; echo "$at shot cards.bmp"; } | sort -n -s -k1,1 >"$work/cards/cards.txt"
(cd "$work/cards" && "$runner" --data "$build" --script cards.txt >cards.out)

: >"$out/captions.txt"
while IFS='|' read -r name caption; do
    [ -n "$name" ] || continue
    shot=$(ls "$work"/*/"$name.bmp" 2>/dev/null | head -n 1)
    [ -n "$shot" ] || { echo "screenshots.sh: no $name.bmp was taken" >&2; exit 1; }
    "$datagen" --png "$shot" "$out/$name.png"
    printf '%s.png\t%s\n' "$name" "$caption" >>"$out/captions.txt"
done <"$captions"
rm -rf "$work"
cat "$out/captions.txt"
