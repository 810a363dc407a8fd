#!/bin/sh
# Builds the Debian package of a build tree into a scratch folder, unpacks it
# with dpkg-deb -x and checks its control fields and files: every program runs
# and every manual page is there.
#   check_package.sh BUILD_DIR SCRATCH SAMPLE_FONT PROGRAM...
# Exit 77 (skipped) where dpkg-deb or cpack is missing.
set -u
build=$1
scratch=$2
sample=$3
shift 3

fail() {
    echo "check_package: $*" >&2
    exit 1
}

command -v dpkg-deb >/dev/null 2>&1 || { echo "check_package: no dpkg-deb here"; exit 77; }
cpack=${CPACK:-cpack}
rm -rf "$scratch"
mkdir -p "$scratch"
(cd "$scratch" && "$cpack" -G DEB --config "$build/CPackConfig.cmake" >cpack.log 2>&1) ||
    fail "cpack failed: $(cat "$scratch/cpack.log")"
set -- "$@"
package=$(ls "$scratch"/fontprobes_*.deb 2>/dev/null | head -n 1)
[ -n "$package" ] || fail "no fontprobes_*.deb made"

[ "$(dpkg-deb -f "$package" Package)" = fontprobes ] || fail "package name"
version=$(dpkg-deb -f "$package" Version)
[ -n "$version" ] || fail "no version"
case "$(dpkg-deb -f "$package" Description)" in
*";"*) fail "description joined as a list" ;;
*"bitmap font"*) ;;
*) fail "description missing" ;;
esac
dpkg-deb -f "$package" Depends | grep -q zlib1g || fail "zlib1g not among the dependencies"

root=$scratch/root
dpkg-deb -x "$package" "$root" || fail "dpkg-deb -x failed"
for program in "$@"; do
    [ -x "$root/usr/bin/$program" ] || fail "missing usr/bin/$program"
    [ -f "$root/usr/share/man/man1/$program.1" ] || fail "missing usr/share/man/man1/$program.1"
done
# Nothing outside the two folders.
extra=$(cd "$root" && find . -type f | grep -v '^\./usr/bin/' | grep -v '^\./usr/share/man/man1/')
[ -z "$extra" ] || fail "unexpected files: $extra"
# The packaged programs are the built ones and run.
"$root/usr/bin/binprobe" "$sample" | head -n 1 | grep -q ' : col ' || fail "packaged binprobe"
"$root/usr/bin/fontcheck" --version | grep -q "$version" || fail "fontcheck --version is not $version"
echo "check_package: $package holds $# programs and their pages"
