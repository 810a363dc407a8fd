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
packages="xfonts-base xfonts-75dpi xfonts-100dpi xfonts-terminus xfonts-unifont xfonts-efont-unicode"

skip() {
    echo "real-font sweep: SKIPPED: $*"
    exit 0
}

if [ ! -x "$binprobe" ]; then
    echo "real-font sweep: no binprobe at $1" >&2
    exit 1
fi
command -v dpkg-query >/dev/null 2>&1 || skip "no dpkg here to find the font packages"

missing=""
for package in $packages; do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "ok installed" ||
        missing="$missing $package"
done
if [ -n "$missing" ]; then
    [ "$(id -u)" -eq 0 ] || skip "packages missing and not root to install them:$missing"
    echo "real-font sweep: installing$missing"
    if ! { apt-get update -qq && DEBIAN_FRONTEND=noninteractive apt-get install -y -qq \
        --no-install-recommends $missing; } >/dev/null 2>&1; then
        skip "could not install$missing"
    fi
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
for package in $packages; do
    dpkg-query -L "$package" | grep '\.pcf\.gz$'
done | sort -u >"$work/compressed.list"
total=$(wc -l <"$work/compressed.list")
[ "$total" -gt 0 ] || skip "the packages hold no PCF fonts"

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
