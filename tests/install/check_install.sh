#!/bin/sh
# Checks the install rules against a scratch prefix.
#   check_install.sh install BUILD_DIR PREFIX PROGRAM...
#     installs the build into PREFIX and checks that every PROGRAM, its
#     compressed manual page, the changelog, the copyright file and
#     fontcheck's bash completion are where they belong.
#   check_install.sh lookup PREFIX PROGRAM...
#     checks that man finds each installed page; exit 77 (skipped) without man.
#   check_install.sh completion PREFIX SCRATCH
#     loads the installed completion the way bash-completion does and checks
#     what it offers; exit 77 (skipped) without bash-completion.
#   check_install.sh recipe SOURCE_DIR BUILD_DIR SCRATCH
#     checks that make install, for a built tree and for none, would run no
#     package set-up; exit 77 (skipped) without make.
#   check_install.sh uninstall SOURCE_DIR BUILD_DIR SCRATCH
#     runs make install and make uninstall of the build under a prefix and
#     under DESTDIR, and checks that exactly the files installed are gone and
#     a file of someone else's is left; exit 77 (skipped) without make.
set -u
cmake=${CMAKE:-cmake}

fail() {
    echo "check_install: $*" >&2
    exit 1
}

# Runs the completion of the program named first on the words given (the
# program's name among them), the last being the one completed, and prints
# the candidates sorted, one a line.
complete_words() {
    bash -c '
        . /usr/share/bash-completion/bash_completion
        __load_completion "$1" || exit 3
        COMP_WORDS=("$@")
        COMP_CWORD=$(($# - 1))
        COMP_LINE="$*"
        COMP_POINT=${#COMP_LINE}
        "_$1" "$1" "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD - 1]}"
        printf "%s\n" "${COMPREPLY[@]}" | sort
    ' complete_words "$@"
}

# The candidates for WORDS must be exactly EXPECTED (one a line; none if empty).
expect_completion() {
    expected=$1
    shift
    got=$(complete_words "$@") || fail "the completion of '$*' failed"
    [ "$got" = "$expected" ] ||
        fail "completing '$*' offers [$(echo $got)], expected [$(echo $expected)]"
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
    for file in doc/fontprobes/copyright doc/fontprobes/changelog.gz \
        bash-completion/completions/fontcheck bash-completion/completions/fontsheet; do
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
completion)
    prefix=$2
    scratch=$3
    [ -r /usr/share/bash-completion/bash_completion ] ||
        { echo "check_install: no bash-completion here"; exit 77; }
    # Only the installed completion may be found: none of the user's.
    export XDG_DATA_DIRS="$prefix/share" BASH_COMPLETION_USER_DIR="$scratch/none"
    rm -rf "$scratch"
    mkdir -p "$scratch/fonts/folder"
    for name in a.bdf b.pcf c.bdf.gz d.pcf.gz notes.txt e.pcf.bz2 sheet.png; do
        : >"$scratch/fonts/$name"
    done
    cd "$scratch" || fail "cannot enter $scratch"
    # The rule names are the installed program's.
    export PATH="$prefix/bin:$PATH"
    all_options='--
--all
--color=
--diff
--explain
--fix
--format=
--help
--ignore=
--list-rules
--max-shown=
--statistics
--strict
--version
-q
-r'
    rules=$("$prefix/bin/fontcheck" --list-rules | cut -d' ' -f1 | sort)
    [ "$(echo "$rules" | wc -l)" -gt 50 ] || fail "fontcheck --list-rules lists few rules: $rules"
    font_files='fonts/a.bdf
fonts/b.pcf
fonts/c.bdf.gz
fonts/d.pcf.gz
fonts/folder'
    expect_completion "$all_options" fontcheck -
    expect_completion "--strict" fontcheck -q --str
    expect_completion "gnu
json
sarif" fontcheck --format=
    expect_completion "json" fontcheck --format=j
    expect_completion "always
auto
never" fontcheck --color=
    expect_completion "$rules" fontcheck --ignore=
    expect_completion "$rules" fontcheck --explain ""
    expect_completion "bitmap-allowance
bitmap-pad
bitmap-rows" fontcheck -q --ignore=bi
    expect_completion "code-twice,bitmap-allowance
code-twice,bitmap-pad
code-twice,bitmap-rows" fontcheck --ignore=code-twice,bi
    expect_completion "code-twice" fontcheck --explain code-t
    expect_completion "$font_files" fontcheck fonts/
    expect_completion "$font_files" fontcheck -q fonts/
    # Options stand anywhere until "--", and nothing follows --version.
    expect_completion "" fontcheck -- --st
    expect_completion "--strict" fontcheck fonts/a.bdf --str
    expect_completion "--strict" fontcheck - --str
    expect_completion "" fontcheck --version fonts/
    expect_completion "" fontcheck --list-rules --st
    sheet_options='--
--columns=
--diff
--help
--no-guides
--output=
--range=
--scale=
--text-only=
--text=
--version
-o'
    expect_completion "$sheet_options" fontsheet -
    expect_completion "--diff" fontsheet --di
    expect_completion "$font_files" fontsheet --diff fonts/
    expect_completion "$font_files" fontsheet --scale 3 fonts/
    expect_completion "fonts/folder
fonts/sheet.png" fontsheet fonts/a.bdf -o fonts/
    expect_completion "" fontsheet --scale ""
    expect_completion "" fontsheet --help fonts/
    ;;
recipe)
    source=$2
    build=$3
    scratch=$4
    command -v make >/dev/null 2>&1 || { echo "check_install: no make here"; exit 77; }
    for tree in "$build" "$scratch/no-build-yet"; do
        recipe=$(make -n -C "$source" install BUILD="$tree" PREFIX="$scratch/prefix") ||
            fail "make -n install failed for BUILD=$tree"
        echo "$recipe" | grep -q 'cmake --install' ||
            fail "make -n install for BUILD=$tree shows no cmake --install: $recipe"
        setup=$(echo "$recipe" | grep -E 'ensure-packages|apt-get|dpkg')
        [ -z "$setup" ] || fail "make install for BUILD=$tree would set up packages: $setup"
    done
    ;;
uninstall)
    source=$2
    build=$3
    scratch=$4
    command -v make >/dev/null 2>&1 || { echo "check_install: no make here"; exit 77; }
    rm -rf "$scratch"
    # PREFIX alone, and PREFIX under DESTDIR; ROOT is where the files land.
    for setting in "PREFIX=$scratch/prefix ROOT=$scratch/prefix" \
        "PREFIX=/usr DESTDIR=$scratch/destdir ROOT=$scratch/destdir/usr"; do
        root=${setting##*ROOT=}
        variables=${setting% ROOT=*}
        mkdir -p "$root/bin"
        echo "someone else's" >"$root/bin/other"
        # shellcheck disable=SC2086 # the settings are words on purpose
        make -s -C "$source" install BUILD="$build" $variables >"$scratch/install.log" 2>&1 ||
            fail "make install $variables failed: $(cat "$scratch/install.log")"
        [ -n "$(find "$root/share/man" -type f 2>/dev/null)" ] ||
            fail "make install $variables put no manual page under $root"
        # shellcheck disable=SC2086
        make -s -C "$source" uninstall BUILD="$build" $variables >"$scratch/uninstall.log" 2>&1 ||
            fail "make uninstall $variables failed: $(cat "$scratch/uninstall.log")"
        left=$(cd "$root" && find . -type f)
        [ "$left" = ./bin/other ] || fail "after make uninstall $variables: [$(echo $left)] left"
        [ ! -e "$root/share/doc/fontprobes" ] ||
            fail "make uninstall $variables leaves share/doc/fontprobes"
    done
    ;;
*)
    fail "usage: check_install.sh install BUILD PREFIX PROGRAM... | lookup PREFIX PROGRAM..." \
        "| completion PREFIX SCRATCH | recipe SOURCE BUILD SCRATCH | uninstall SOURCE BUILD SCRATCH"
    ;;
esac
