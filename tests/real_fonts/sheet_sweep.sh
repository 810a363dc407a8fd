#!/bin/bash
# Draws every PCF font of Debian's bitmap font packages with the given build's
# fontsheet (meant to be the sanitizer build) and has sheet_sweep_check read
# every image back and compare each cell with binprobe's report of the font;
# pngcheck must find every image valid. The fonts are shared out among the
# processors. Missing packages are installed when run as root; where that
# cannot be done the sweep says so in one line and is skipped.
# Usage: tests/real_fonts/sheet_sweep.sh BUILD_DIR
set -u
build=$(realpath "$1")
check=$build/tests/real_fonts/sheet_sweep_check
# shellcheck source=SCRIPTDIR/font_packages.sh
. "$(dirname "$0")/font_packages.sh"

skip() {
    echo "sheet sweep: SKIPPED: $*"
    exit 0
}

[ -x "$check" ] || { echo "sheet sweep: no sheet_sweep_check in $1" >&2; exit 1; }
command -v pngcheck >/dev/null 2>&1 || skip "no pngcheck here"
ensure_font_packages "sheet sweep"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
list_font_files "$work/fonts"
total=$(wc -l <"$work/fonts")

# Any sanitizer report ends the program with a failing status.
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
jobs=$(nproc 2>/dev/null || echo 2)
split -n "r/$jobs" -d "$work/fonts" "$work/part-"
status=0
for part in "$work"/part-*; do
    [ -s "$part" ] || continue
    mkdir "$part.dir"
    "$check" "$part" "$part.dir" >"$part.log" 2>&1 &
done
for job in $(jobs -p); do
    wait "$job" || status=1
done
if [ "$status" -ne 0 ]; then
    grep -h -B2 -A12 -e 'Failure' -e 'ERROR' "$work"/part-*.log | head -n 200 >&2
    echo "sheet sweep: FAILED" >&2
    exit 1
fi
echo "sheet sweep: $total fonts from $(echo $packages | wc -w) packages: every page valid," \
    "every cell the glyph of binprobe's report"
