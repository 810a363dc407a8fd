#!/bin/sh
# Builds the Debian package of this source tree with dpkg-buildpackage, in a
# copy of the tree under OUT_DIR, so that the results land in OUT_DIR and the
# tree itself is left as it was.
#   scripts/build-package.sh OUT_DIR [dpkg-buildpackage option ...]
# -b makes the binary package, -S the source package. The copy holds the files
# git knows or would add (none it ignores, so no build folder); outside a git
# checkout, every file but the build folders.
set -eu
out=$1
shift
source=$(cd "$(dirname "$0")/.." && pwd)
version=$(dpkg-parsechangelog -l "$source/debian/changelog" -S Version)
tree=$out/fontprobes-$version

rm -rf "$tree"
mkdir -p "$tree"
if git -C "$source" rev-parse --is-inside-work-tree >/dev/null 2>&1; then
    (cd "$source" && git ls-files -z --cached --others --exclude-standard |
        tar --null -T - -cf -) | tar -xf - -C "$tree"
else
    (cd "$source" && tar --exclude='./build*' --exclude=./.git -cf - .) | tar -xf - -C "$tree"
fi
cd "$tree"
dpkg-buildpackage -us -uc "$@"
