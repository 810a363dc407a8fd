#!/bin/bash
# Reads every PCF font of Debian's bitmap font packages with the given binprobe
# (meant to be the sanitizer build): each font expanded to a plain file, and
# each compressed file as installed. Every one must give a report, and nothing
# may appear on standard error: no failure line, no sanitizer report.
# Missing packages are installed when run as root; where that cannot be done
# the sweep says so in one line and is skipped.
# Usage: tests/real_fonts/sweep.sh BINPROBE
set -u
binprobe=$(realpath "$1")
# shellcheck source=SCRIPTDIR/font_packages.sh
. "$(dirname "$0")/font_packages.sh"

skip() {
    echo "real-font sweep: SKIPPED: $*"
    exit 0
}

if [ ! -x "$binprobe" ]; then
    echo "real-font sweep: no binprobe at $1" >&2
    exit 1
fi
ensure_font_packages "real-font sweep"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
list_font_files "$work/compressed.list"
total=$(wc -l <"$work/compressed.list")

# Each compressed font expanded into a file of its own, numbered because
# packages may hold fonts of the same name.
mkdir "$work/plain" "$work/runs"
n=0
while read -r font; do
    n=$((n + 1))
    plain="$work/plain/$n-$(basename "$font" .gz)"
    gzip -dc "$font" >"$plain" || echo "cannot expand $font" >&2
    echo "$plain"
done <"$work/compressed.list" >"$work/plain.list"

# One font: its report must begin with the font line, and standard error must
# stay empty. Prints one line for a font that fails.
check_font() {
    local run
    run=$(mktemp -d "$work/runs/XXXXXX")
    "$binprobe" "$1" >"$run/out" 2>"$run/err"
    local status=$? first
    first=$(head -n 1 "$run/out")
    if [ "$status" -ne 0 ] || [ -s "$run/err" ] || [[ "$first" != *" : col "*" row "* ]]; then
        echo "FAILED $1 (exit $status): $(head -c 2000 "$run/err") first line: ${first:0:100}"
    fi
    rm -rf "$run"
}
export -f check_font
export binprobe work
# Any sanitizer report ends the program with a failing status.
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}

jobs=$(nproc 2>/dev/null || echo 2)
cat "$work/plain.list" "$work/compressed.list" |
    xargs -d '\n' -P "$jobs" -n 1 bash -c 'check_font "$1"' check >"$work/failures" 2>&1

failed_plain=$(grep -c "^FAILED $work/plain/" "$work/failures")
failed_all=$(grep -c "^FAILED " "$work/failures")
failed_compressed=$((failed_all - failed_plain))
echo "real-font sweep: $total fonts from $(echo $packages | wc -w) packages;" \
    "reported $((total - failed_plain)) of $total expanded," \
    "$((total - failed_compressed)) of $total compressed"
if [ -s "$work/failures" ]; then
    cat "$work/failures" >&2
    echo "real-font sweep: FAILED" >&2
    exit 1
fi
echo "real-font sweep: every font reported, nothing on standard error"
