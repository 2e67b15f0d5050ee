#!/bin/sh
# Installs the Debian packages the build needs, when any is missing.
# Runs apt-get directly as root, through sudo otherwise; without either it
# names the packages and stops.
missing=""
for p in "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing="$missing $p"
done
[ -z "$missing" ] && exit 0
echo "Installing:$missing"
if [ "$(id -u)" = 0 ]; then
    apt-get update -q && DEBIAN_FRONTEND=noninteractive apt-get install -y -q $missing && exit 0
elif command -v sudo >/dev/null 2>&1; then
    sudo apt-get update -q && sudo DEBIAN_FRONTEND=noninteractive apt-get install -y -q $missing && exit 0
fi
echo "These packages are missing and could not be installed:$missing" >&2
echo "Install them with: apt-get install$missing" >&2
exit 1
