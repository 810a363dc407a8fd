#!/bin/sh
# The Debian package, made as Debian makes it: the source package of the tree
# (dpkg-buildpackage -S), then the binary package built from that source
# package alone, unpacked by dpkg-source (-b, without its test suite, which
# make test runs anyway).
#   check_package.sh build SOURCE_DIR BUILD_DIR SCRATCH VERSION PROGRAM...
#     builds both into SCRATCH and checks them: lintian on the source package,
#     both .changes files and the .deb (any error or warning fails), the
#     .deb's fields and files (exactly what cmake --install of BUILD_DIR puts
#     under /usr), every program stripped, hardened and running, VERSION
#     everywhere. Exit 77 (skipped) without dpkg-buildpackage or debhelper.
#   check_package.sh installed SCRATCH PROGRAM...
#     installs the .deb built there, runs the autopkgtest tests of the
#     unpacked source against the installed programs, purges the package and
#     checks that none of its files is left. Exit 77 (skipped) when not root
#     or when fontprobes is installed already (it is left alone).
set -u
here=$(cd "$(dirname "$0")" && pwd)

fail() {
    echo "check_package: $*" >&2
    exit 1
}

# Runs a command with its output in LOG, which is shown when it fails.
logged() {
    log=$1
    shift
    "$@" >"$log" 2>&1 || fail "$* failed: $(tail -n 40 "$log")"
}

# apt-get waits for a lock another installer holds, where dpkg would fail.
apt_get() {
    apt-get -y -q -o DPkg::Lock::Timeout=600 "$@"
}

build_both() {
    source=$1
    scratch=$2
    version=$3
    rm -rf "$scratch"
    mkdir -p "$scratch"
    logged "$scratch/source.log" "$source/scripts/build-package.sh" "$scratch" -S
    dsc=$scratch/fontprobes_$version.dsc
    [ -f "$dsc" ] || fail "no $dsc made"
    mkdir -p "$scratch/binary"
    logged "$scratch/unpack.log" dpkg-source -x "$dsc" "$scratch/binary/fontprobes-$version"
    (cd "$scratch/binary/fontprobes-$version" &&
        DEB_BUILD_OPTIONS="nocheck parallel=$(nproc)" DEB_BUILD_PROFILES=nocheck \
            dpkg-buildpackage -us -uc -b) >"$scratch/binary.log" 2>&1 ||
        fail "dpkg-buildpackage -b of the unpacked source failed: $(tail -n 40 "$scratch/binary.log")"
}

check_fields() {
    package=$1
    version=$2
    [ "$(dpkg-deb -f "$package" Package)" = fontprobes ] || fail "package name"
    [ "$(dpkg-deb -f "$package" Version)" = "$version" ] || fail "version is not $version"
    case "$(dpkg-deb -f "$package" Description)" in
    *"bitmap font"*) ;;
    *) fail "description missing" ;;
    esac
    # Versioned dependencies are what dpkg-shlibdeps gives.
    depends=$(dpkg-deb -f "$package" Depends)
    for library in libc6 zlib1g; do
        echo "$depends" | grep -q "$library (>= " || fail "no versioned $library in Depends: $depends"
    done
}

check_files() {
    root=$1
    build=$2
    version=$3
    shift 3
    # Exactly what the install rules install, whatever they come to hold.
    DESTDIR=$scratch/cmake-root ${CMAKE:-cmake} --install "$build" --prefix /usr >/dev/null ||
        fail "cmake --install $build failed"
    expected=$(cd "$scratch/cmake-root" && find . -type f | LC_ALL=C sort)
    files=$(cd "$root" && find . -type f | LC_ALL=C sort)
    [ "$files" = "$expected" ] ||
        fail "the package holds [$(echo $files)], cmake --install [$(echo $expected)]"
    for program in "$@"; do
        [ -x "$root/usr/bin/$program" ] || fail "usr/bin/$program is not executable"
        # Stripped: no symbol table, no debug information, no .comment.
        sections=$(readelf -S -W "$root/usr/bin/$program") || fail "readelf on $program"
        echo "$sections" | grep -q -E '\.symtab|\.debug_|\.comment' &&
            fail "usr/bin/$program is not stripped"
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
}

case "${1:-}" in
build)
    source=$2
    build=$3
    scratch=$4
    version=$5
    shift 5
    for tool in dpkg-buildpackage dpkg-source dh readelf; do
        command -v $tool >/dev/null 2>&1 || { echo "check_package: no $tool here"; exit 77; }
    done
    build_both "$source" "$scratch" "$version"
    package=$scratch/binary/fontprobes_${version}_$(dpkg --print-architecture).deb
    [ -f "$package" ] || fail "no $package made"

    if command -v lintian >/dev/null 2>&1; then
        # Info and pedantic tags are shown but pass; lintian warns about
        # running as root on standard error, which is not about the package.
        lintian --display-info --pedantic --fail-on error,warning \
            "$scratch"/fontprobes_*_source.changes "$scratch"/binary/fontprobes_*.changes \
            >"$scratch/lintian.log" 2>/dev/null
        status=$?
        cat "$scratch/lintian.log"
        [ "$status" -eq 0 ] || fail "lintian finds errors or warnings (status $status)"
    else
        echo "check_package: no lintian here; the packages are not linted"
    fi

    check_fields "$package" "$version"
    root=$scratch/root
    dpkg-deb -x "$package" "$root" || fail "dpkg-deb -x failed"
    check_files "$root" "$build" "$version" "$@"
    (cd "$root/usr/bin" && "$here/hardening.sh" "$@") >"$scratch/hardening.log"
    status=$?
    [ "$status" -eq 0 ] || [ "$status" -eq 77 ] ||
        fail "hardening-check finds a program unhardened: $(cat "$scratch/hardening.log")"
    said=$("$root/usr/bin/fontcheck" --version)
    [ "$said" = "fontcheck $version" ] || fail "fontcheck --version says $said, not $version"
    echo "check_package: $package built from its source package holds $# programs," \
        "their pages, the changelog, the copyright file and the completion"
    ;;
installed)
    scratch=$2
    shift 2
    [ "$(id -u)" -eq 0 ] || { echo "check_package: not root; the package is not installed"; exit 77; }
    if dpkg-query -W -f='${Status}' fontprobes 2>/dev/null | grep -q 'ok installed'; then
        echo "check_package: fontprobes is installed already; it is left alone"
        exit 77
    fi
    package=$(ls "$scratch"/binary/fontprobes_*_"$(dpkg --print-architecture)".deb) ||
        fail "no package built in $scratch/binary"
    tree=$(ls -d "$scratch"/binary/fontprobes-*/)
    trap 'apt_get purge fontprobes >/dev/null 2>&1' EXIT
    logged "$scratch/install.log" apt_get install "$package"
    files=$(dpkg -L fontprobes) || fail "dpkg -L fontprobes failed"
    for program in "$@"; do
        echo "$files" | grep -qx "/usr/bin/$program" || fail "the package installs no /usr/bin/$program"
    done

    # Each autopkgtest test, from the top of the unpacked source, on the
    # programs under /usr/bin only.
    tests=$(sed -n 's/^Tests: *//p' "$tree/debian/tests/control" | tr ',' ' ')
    [ -n "$tests" ] || fail "debian/tests/control names no test"
    for test in $tests; do
        rm -rf "$scratch/autopkgtest"
        mkdir -p "$scratch/autopkgtest"
        (cd "$tree" && PATH=/usr/bin:/bin AUTOPKGTEST_TMP=$scratch/autopkgtest \
            "debian/tests/$test") || fail "the autopkgtest test $test fails"
    done

    logged "$scratch/purge.log" apt_get purge fontprobes
    trap - EXIT
    dpkg-query -W -f='${Status}' fontprobes 2>/dev/null | grep -q 'ok installed' &&
        fail "fontprobes is still installed after purging it"
    for file in $files; do
        [ -d "$file" ] || [ ! -e "$file" ] || fail "$file is left after purging fontprobes"
    done
    [ ! -e /usr/share/doc/fontprobes ] || fail "/usr/share/doc/fontprobes is left after purging"
    echo "check_package: installed, tests $tests passed on /usr/bin, purged without a trace"
    ;;
*)
    fail "usage: check_package.sh build SOURCE BUILD SCRATCH VERSION PROGRAM..." \
        "| installed SCRATCH PROGRAM..."
    ;;
esac
