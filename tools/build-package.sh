#!/bin/sh
# tools/build-package.sh TARBALL OUTDIR [DEB_BUILD_OPTIONS]
# Builds the Debian package from the source tarball (make dist) with
# dpkg-buildpackage, in OUTDIR/package, and moves the .deb files into
# OUTDIR.  The time stamps in the package are the last commit's (the files'
# times in the tarball), so the same commit always gives the same bytes.
set -e
tarball=$1
outdir=$2
options=${3-nocheck}
if [ ! -f "$tarball" ] || [ -z "$outdir" ]; then
    echo "usage: build-package.sh TARBALL OUTDIR [DEB_BUILD_OPTIONS]" >&2
    exit 2
fi
for tool in dpkg-buildpackage dh; do
    if ! command -v "$tool" >/dev/null 2>&1; then
        echo "build-package.sh: $tool is missing (make deps installs it)" >&2
        exit 1
    fi
done
work="$outdir/package"
rm -rf "$work"
mkdir -p "$work"
tar -xzf "$tarball" -C "$work"
src=$(find "$work" -mindepth 1 -maxdepth 1 -type d | head -n 1)
if [ -z "${SOURCE_DATE_EPOCH:-}" ]; then
    SOURCE_DATE_EPOCH=$(stat -c %Y "$src/debian/changelog")
fi
export SOURCE_DATE_EPOCH
jobs=$(nproc 2>/dev/null || echo 2)
[ "$jobs" -gt 8 ] && jobs=8
(cd "$src" && DEB_BUILD_OPTIONS="$options parallel=$jobs" dpkg-buildpackage -us -uc -b) \
    >"$work/build.log" 2>&1 || {
    tail -n 40 "$work/build.log" >&2
    echo "build-package.sh: dpkg-buildpackage failed; the whole log is $work/build.log" >&2
    exit 1
}
mv "$work"/*.deb "$outdir"/
ls "$outdir"/*.deb
