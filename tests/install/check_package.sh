#!/bin/sh
# Builds the Debian package of a build tree into a scratch folder, runs lintian
# on it where lintian is installed (any error or warning fails), unpacks it
# with dpkg-deb -x and checks its control fields and files: exactly the files
# it should hold, every program stripped and running, the changelog's top
# entry and the manual pages naming the package's version.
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
package=$(ls "$scratch"/fontprobes_*.deb 2>/dev/null | head -n 1)
[ -n "$package" ] || fail "no fontprobes_*.deb made"

if command -v lintian >/dev/null 2>&1; then
    # Info tags are shown but pass; lintian warns about running as root on
    # standard error, which is not about the package.
    lintian --display-info --fail-on error,warning "$package" >"$scratch/lintian.log" 2>/dev/null
    status=$?
    cat "$scratch/lintian.log"
    [ "$status" -eq 0 ] || fail "lintian finds errors or warnings (status $status)"
else
    echo "check_package: no lintian here; the package is not linted"
fi

[ "$(dpkg-deb -f "$package" Package)" = fontprobes ] || fail "package name"
version=$(dpkg-deb -f "$package" Version)
[ -n "$version" ] || fail "no version"
case "$(dpkg-deb -f "$package" Description)" in
*";"*) fail "description joined as a list" ;;
*"bitmap font"*) ;;
*) fail "description missing" ;;
esac
# Versioned dependencies are what dpkg-shlibdeps gives.
depends=$(dpkg-deb -f "$package" Depends)
for library in libc6 zlib1g; do
    echo "$depends" | grep -q "$library (>= " || fail "no versioned $library in Depends: $depends"
done

root=$scratch/root
dpkg-deb -x "$package" "$root" || fail "dpkg-deb -x failed"
# Exactly these files, nothing else.
expected=$(
    for program in "$@"; do
        echo "./usr/bin/$program"
        echo "./usr/share/man/man1/$program.1.gz"
    done
    echo ./usr/share/bash-completion/completions/fontcheck
    echo ./usr/share/bash-completion/completions/fontsheet
    echo ./usr/share/doc/fontprobes/changelog.gz
    echo ./usr/share/doc/fontprobes/copyright
)
files=$(cd "$root" && find . -type f | LC_ALL=C sort)
[ "$files" = "$(echo "$expected" | LC_ALL=C sort)" ] ||
    fail "the package holds [$(echo $files)], expected [$(echo $expected)]"

for program in "$@"; do
    [ -x "$root/usr/bin/$program" ] || fail "usr/bin/$program is not executable"
    # Stripped: no symbol table and no debug information left.
    if command -v readelf >/dev/null 2>&1; then
        sections=$(readelf -S -W "$root/usr/bin/$program") || fail "readelf on $program"
        echo "$sections" | grep -q -E '\.symtab|\.debug_' && fail "usr/bin/$program is not stripped"
    fi
    title=$(gzip -dc "$root/usr/share/man/man1/$program.1.gz" | head -n 1)
    echo "$title" | grep -q "\"fontprobes $version\"" ||
        fail "the page of $program is not of fontprobes $version: $title"
done
top=$(gzip -dc "$root/usr/share/doc/fontprobes/changelog.gz" | head -n 1)
[ "$top" = "fontprobes ($version) unstable; urgency=medium" ] ||
    fail "the changelog's top entry is not $version: $top"
head -n 1 "$root/usr/share/doc/fontprobes/copyright" |
    grep -q '^Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/$' ||
    fail "the copyright file is not in the machine-readable format"

# The packaged programs are the built ones and run.
"$root/usr/bin/binprobe" "$sample" | head -n 1 | grep -q ' : col ' || fail "packaged binprobe"
said=$("$root/usr/bin/fontcheck" --version)
[ "$said" = "fontcheck $version" ] || fail "fontcheck --version says $said, not $version"
echo "check_package: $package holds $# programs, their pages, the changelog, the copyright file and the completion"
