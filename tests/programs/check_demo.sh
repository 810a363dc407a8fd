#!/bin/sh
# The tour that make demo prints: it runs, says that the four files of one font
# give one report, shows each kind of fontcheck line, fontsheet's picture and
# its lines of what changed, and stays short; with --full it gives every
# sample's report.
#   check_demo.sh SOURCE_DIR BUILD_DIR
set -u
source=$1
build=$2

fail() {
    echo "check_demo: $*" >&2
    exit 1
}

tour=$("$source/scripts/demo.sh" "$build") || fail "the tour failed:
$tour"
lines=$(echo "$tour" | wc -l)
[ "$lines" -le 64 ] || fail "the tour takes $lines lines"
[ "$(echo "$tour" | grep -c ': identical (')" -eq 3 ] ||
    fail "the tour does not find the four files of one font identical:
$tour"
for line in ': ok: BDF' ': ok: PCF' '^blank-line\.bdf:[0-9]*: error: ' \
    '^code-twice\.bdf:[0-9]*: warning: ' '^CHAR 00 41$' '^#####$' \
    '^the sheet of samples/probe6x9.bdf: ' '^U+0042: width 6 -> 7$'; do
    echo "$tour" | grep -q -- "$line" || fail "no line like '$line' in the tour:
$tour"
done

# The sheet it names is there, a PNG image.
head -c 8 "$build/demo/probe6x9.png" | od -An -tx1 | grep -q '89 50 4e 47 0d 0a 1a 0a' ||
    fail "no PNG image at $build/demo/probe6x9.png"

full=$("$source/scripts/demo.sh" "$build" --full) || fail "demo.sh --full failed"
for font in "$source"/samples/*.bdf "$source"/samples/*.pcf; do
    name=samples/${font##*/}
    heads=$(echo "$full" | grep -c -x "===== [a-z]*probe $name")
    [ "$heads" -eq 1 ] || fail "--full reports $name $heads times"
done
