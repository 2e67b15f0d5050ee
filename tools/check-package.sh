#!/bin/sh
# The release as a distribution takes it (CI runs this):
# 1. make package: the source tarball, and the Debian package built from it;
# 2. the same built again elsewhere: byte for byte the same;
#    lintian: no error and no warning (its pedantic notes are printed);
# 3. the package unpacked into a throw-away root: its files, --version, and
#    the game started from there under Xvfb, writing only under its home;
# 4. the tarball unpacked elsewhere, built, and a short test run in it.
set -e
cd "$(dirname "$0")/.."
BUILD=${BUILD:-build}
work=$(mktemp -d /tmp/bix-package-XXXXXX)
xvfb=""
game=""
cleanup() {
    [ -n "$game" ] && kill "$game" 2>/dev/null
    [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT
fail() {
    echo "check-package: $*" >&2
    exit 1
}

make package BUILD="$BUILD"
deb=$(ls "$BUILD"/bixtalmor_*_*.deb)
ls "$BUILD"/bixtalmor-dbgsym_*_*.deb >/dev/null || fail "no debug symbols package"

# Reproducible: the same tarball built again in another folder, later, with
# another time zone, gives the same bytes.
mkdir -p "$work/again"
TZ=Pacific/Auckland sh tools/build-package.sh "$(ls "$BUILD"/bixtalmor-*.tar.gz)" "$work/again" >/dev/null
for f in "$BUILD"/bixtalmor_*_*.deb "$BUILD"/bixtalmor-dbgsym_*_*.deb; do
    cmp "$f" "$work/again/$(basename "$f")" || fail "$(basename "$f") differs when built again"
done
rm -rf "$work/again"

lintian --fail-on error,warning --pedantic --display-info --info "$deb" "$BUILD"/bixtalmor-dbgsym_*_*.deb \
    || fail "lintian reports an error or a warning"

root="$work/root"
dpkg -x "$deb" "$root"
for f in usr/games/bixtalmor usr/share/games/bixtalmor/Bitmaps/Credits.bmp \
         usr/share/games/bixtalmor/Sounds/gulp.wav usr/share/games/bixtalmor/Levels/Lvl30.flr \
         usr/share/applications/bixtalmor.desktop usr/share/metainfo/org.bixtalmor.BixTalmor.metainfo.xml \
         usr/share/icons/hicolor/256x256/apps/bixtalmor.png usr/share/man/man6/bixtalmor.6.gz \
         usr/games/bixtalmor-maze usr/share/man/man6/bixtalmor-maze.6.gz \
         usr/share/doc/bixtalmor/copyright usr/share/doc/bixtalmor/NOTICE.gz; do
    [ -f "$root/$f" ] || fail "the package lacks /$f"
done
desktop-file-validate "$root/usr/share/applications/bixtalmor.desktop"
appstreamcli validate --strict --no-net "$root/usr/share/metainfo/org.bixtalmor.BixTalmor.metainfo.xml"
"$root/usr/games/bixtalmor" --version | grep -q "^Copyright (C) .* The Bix Talmor developers$" \
    || fail "--version of the packaged game lacks the copyright line"
# The data folder compiled into the game, and named by its manual page.
grep -qa "/usr/share/games/bixtalmor" "$root/usr/games/bixtalmor" \
    || fail "the packaged game does not look for its data in /usr/share/games/bixtalmor"
zcat "$root/usr/share/man/man6/bixtalmor.6.gz" | grep -q "^\.I /usr/share/games/bixtalmor$" \
    || fail "the packaged manual page does not name /usr/share/games/bixtalmor"
mkdir -p "$work/home" "$work/elsewhere"

# The packaged game in a window of its own X server, for a few seconds; it
# must still be running then, and end when asked.
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
xvfb=$!
for _ in $(seq 1 100); do [ -s "$work/display" ] && break; sleep 0.1; done
[ -s "$work/display" ] || fail "Xvfb did not start"
(cd "$work/elsewhere" && exec env DISPLAY=":$(cat "$work/display")" HOME="$work/home" SDL_AUDIODRIVER=dummy \
    BIX_WINDOWED=1 BIX_DATA_DIR="$root/usr/share/games/bixtalmor" "$root/usr/games/bixtalmor") \
    >"$work/game.log" 2>&1 &
game=$!
sleep 5
kill -0 "$game" 2>/dev/null || { cat "$work/game.log" >&2; fail "the packaged game stopped by itself"; }
kill -TERM "$game"
wait "$game" || true
game=""
[ -z "$(ls -A "$work/elsewhere")" ] || fail "the game wrote into the folder it was started in"

# The source tarball on its own: unpacked and built, then a short test (the
# layer checks and the robot's fair first level); the whole suite has run on
# the same tree already.
tarball=$(ls "$BUILD"/bixtalmor-*.tar.gz)
tar -xzf "$tarball" -C "$work"
src=$(find "$work" -mindepth 1 -maxdepth 1 -type d -name 'bixtalmor-*' | head -n 1)
[ -d "$src/.git" ] && fail "the tarball holds a .git folder"
make -C "$src" build
(cd "$src/build" && ctest --output-on-failure -R '^Layers\.|^RobotGame\.FairPlayFinishesTheFirstLevel$')
echo "check-package: $(basename "$deb") and $(basename "$tarball") passed"
