#!/bin/sh
# Installs the Debian packages the build needs when any is missing: with apt-get
# when run as root, otherwise it stops and prints the apt-get line to run.
# Usage: scripts/ensure-packages.sh [extra-package ...]
#        scripts/ensure-packages.sh --list   (prints the build's own packages)
set -eu

# The build's own packages: debian/control's Build-Depends name the same (a
# test compares them), but for what build-essential brings. dpkg-dev gives
# the build its hardening flags (dpkg-buildflags). libpng-dev: fontsheet writes
# its images with libpng.
build_packages="cmake ninja-build g++ libgtest-dev zlib1g-dev libpng-dev dpkg-dev"
if [ "${1:-}" = --list ]; then
    echo "$build_packages"
    exit 0
fi
packages="$build_packages $*"

if ! command -v dpkg-query >/dev/null 2>&1; then
    echo "ensure-packages: no dpkg here; make sure these are installed: $packages" >&2
    exit 0
fi

missing=""
for package in $packages; do
    status=$(dpkg-query -W -f='${Status}' "$package" 2>/dev/null || true)
    case "$status" in
        *"ok installed"*) ;;
        *) missing="$missing $package" ;;
    esac
done
[ -z "$missing" ] && exit 0

if [ "$(id -u)" -eq 0 ]; then
    echo "ensure-packages: installing$missing"
    apt-get update -qq
    DEBIAN_FRONTEND=noninteractive apt-get install -y -qq $missing
else
    echo "ensure-packages: missing packages; run:" >&2
    echo "  sudo apt-get install -y$missing" >&2
    exit 1
fi
