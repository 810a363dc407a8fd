#!/bin/sh
# Checks the install rules against a scratch prefix.
#   check_install.sh install BUILD_DIR PREFIX PROGRAM...
#     installs the build into PREFIX and checks that every PROGRAM, its
#     compressed manual page, the changelog and the copyright file are where
#     they belong.
#   check_install.sh lookup PREFIX PROGRAM...
#     checks that man finds each installed page; exit 77 (skipped) without man.
set -u
cmake=${CMAKE:-cmake}

fail() {
    echo "check_install: $*" >&2
    exit 1
}

case "${1:-}" in
install)
    build=$2
    prefix=$3
    shift 3
    rm -rf "$prefix"
    "$cmake" --install "$build" --prefix "$prefix" || fail "cmake --install failed"
    for program in "$@"; do
        [ -x "$prefix/bin/$program" ] || fail "missing bin/$program"
        page=$prefix/share/man/man1/$program.1.gz
        [ -f "$page" ] || fail "missing share/man/man1/$program.1.gz"
        gzip -t "$page" || fail "$page is not gzip data"
    done
    for file in doc/fontprobes/copyright doc/fontprobes/changelog.gz; do
        [ -f "$prefix/share/$file" ] || fail "missing share/$file"
    done
    ;;
lookup)
    prefix=$2
    shift 2
    command -v man >/dev/null 2>&1 || { echo "check_install: no man here"; exit 77; }
    for page in "$@"; do
        found=$(man -M "$prefix/share/man" -w "$page") || fail "man does not find $page"
        [ "$found" = "$prefix/share/man/man1/$page.1.gz" ] || fail "man finds $page at $found"
    done
    ;;
*)
    fail "usage: check_install.sh install BUILD PREFIX PROGRAM... | lookup PREFIX PROGRAM..."
    ;;
esac
