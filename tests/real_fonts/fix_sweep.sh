#!/bin/bash
# The pcf2bdf output of every PCF font of Debian's bitmap font packages, as
# pcf2bdf writes it, through fontcheck --fix and --diff: after one --fix,
# textprobe reads the file and its glyph sections are those of binprobe's
# report of the PCF it came from; a second --fix changes nothing; the --diff
# of the file as written applies with patch and gives the same bytes.
# With COUNT, only the first COUNT fonts of xfonts-base (for make test).
# Prints, for the closing tally, how many fonts fontcheck refused before,
# and how many runs of the fixes each needed.
# Usage: tests/real_fonts/fix_sweep.sh BUILD [COUNT]
set -u
build=$(realpath "$1")
count=${2:-0}
# shellcheck source=SCRIPTDIR/font_packages.sh
. "$(dirname "$0")/font_packages.sh"

skip() {
    echo "fix sweep: SKIPPED: $*"
    exit 0
}

command -v pcf2bdf >/dev/null 2>&1 || skip "no pcf2bdf (Debian's pcf2bdf package)"
command -v patch >/dev/null 2>&1 || skip "no patch"
# shellcheck disable=SC2034 # the packages that font_packages.sh installs and lists
[ "$count" -eq 0 ] || packages="xfonts-base"
ensure_font_packages "fix sweep"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
list_font_files "$work/fonts.list"
if [ "$count" -ne 0 ]; then
    head -n "$count" "$work/fonts.list" >"$work/some.list"
    mv "$work/some.list" "$work/fonts.list"
fi
total=$(wc -l <"$work/fonts.list")
mkdir "$work/runs"

# One font; prints "FAILED font: why" or "OK refused-before runs".
fix_font() {
    local font=$1 run
    run=$(mktemp -d "$work/runs/XXXXXX")
    cd "$run" || return
    fail() {
        echo "FAILED $font: $*"
        cd / && rm -rf "$run"
    }
    gzip -dc "$font" >f.pcf || { fail "cannot expand"; return; }
    pcf2bdf -o f.bdf f.pcf 2>/dev/null || { fail "pcf2bdf"; return; }
    cp f.bdf written.bdf
    local refused=0
    "$fontcheck" -q f.bdf >/dev/null 2>&1 || refused=1
    "$fontcheck" --diff f.bdf >f.diff 2>diff.err
    if [ $? -gt 1 ] || [ -s diff.err ]; then
        fail "--diff: $(head -c 300 diff.err)"
        return
    fi
    cmp -s f.bdf written.bdf || { fail "--diff wrote the file"; return; }
    "$fontcheck" --fix f.bdf >/dev/null 2>fix.err
    [ $? -le 1 ] || { fail "--fix: $(head -c 300 fix.err)"; return; }
    local runs
    runs=$(sed -n 's/.*: fixed in \([0-9]*\) runs*$/\1/p' fix.err)
    "$textprobe" f.bdf >text.out 2>text.err || { fail "textprobe: $(head -c 300 text.err)"; return; }
    "$binprobe" f.pcf >binary.out 2>/dev/null || { fail "binprobe"; return; }
    cmp -s <(sed -n '/^CHAR /,$p' text.out) <(sed -n '/^CHAR /,$p' binary.out) ||
        { fail "glyph sections differ from binprobe's"; return; }
    cp f.bdf once.bdf
    "$fontcheck" -q --fix f.bdf >/dev/null 2>&1
    cmp -s f.bdf once.bdf || { fail "a second --fix changed it"; return; }
    mkdir patched && cp written.bdf patched/f.bdf
    (cd patched && patch -s -p0 <../f.diff) >/dev/null 2>&1 || { fail "patch"; return; }
    cmp -s patched/f.bdf once.bdf || { fail "the patched file differs"; return; }
    echo "OK $refused ${runs:-0}"
    cd / && rm -rf "$run"
}
export -f fix_font
export fontcheck="$build/fontcheck/fontcheck" textprobe="$build/textprobe/textprobe"
export binprobe="$build/binprobe/binprobe" work

jobs=$(nproc 2>/dev/null || echo 2)
# shellcheck disable=SC2016 # $1 is the argument of the inner shell
xargs -d '\n' -P "$jobs" -n 1 bash -c 'fix_font "$1"' fix <"$work/fonts.list" >"$work/results" 2>&1
fixed=$(grep -c "^OK " "$work/results")
refused=$(grep -c "^OK 1 " "$work/results")
echo "fix sweep: $total fonts' pcf2bdf output; $refused refused before --fix;" \
    "$fixed read by textprobe after one --fix, its glyphs those of binprobe's report"
echo "fix sweep: runs of the fixes needed:" \
    "$(awk '/^OK / { n[$3]++ } END { for (r in n) printf " %s run(s): %d fonts;", r, n[r] }' \
        "$work/results")"
if grep -q -v "^OK " "$work/results"; then
    grep -v "^OK " "$work/results" >&2
    echo "fix sweep: FAILED" >&2
    exit 1
fi
