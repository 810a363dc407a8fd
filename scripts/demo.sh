#!/bin/sh
# A short tour of the programs on the sample fonts: the head of a report of
# each probe, one glyph, one font in four files giving one report, fontcheck
# on a good file, a refused one and one with a warning (both made from a
# sample in a scratch folder), and fontsheet's picture of a sample (left in
# BUILD_DIR/demo/) and of what an edit changed. With --full: every report in
# full.
# Exits 1 when the files of one font do not give one report.
# Usage: scripts/demo.sh BUILD_DIR [--full]
set -u
build=${1:-build}
cd "$(dirname "$0")/.."
build_path=$(cd "$build" && pwd) || exit 1
PATH=$build_path/textprobe:$build_path/binprobe:$build_path/fontcheck:$build_path/fontsheet:$PATH

if [ "${2:-}" = --full ]; then
    for font in samples/*.bdf; do
        echo "===== textprobe $font"
        textprobe "$font"
    done
    for font in samples/*.pcf; do
        echo "===== binprobe $font"
        binprobe "$font"
    done
    echo "===== fontcheck samples/*.bdf samples/*.pcf"
    fontcheck samples/*.bdf samples/*.pcf
    exit 0
fi

scratch=$(mktemp -d) || exit 1
trap 'rm -rf "$scratch"' EXIT
status=0

section() {
    printf '\n== %s\n' "$*"
}

# Prints a command as typed, then runs it through the shell.
run() {
    echo "\$ $1"
    sh -c "$1"
}

# Says whether two reports are the same, by name, with their length.
same() {
    if cmp -s "$2" "$3"; then
        echo "$1: identical ($(wc -l <"$2") lines each)"
    else
        echo "$1: DIFFERENT"
        status=1
    fi
}

# A report without its property lines: the font line, both bounds, and the
# glyph sections after the blank line that ends the properties.
without_properties() {
    awk 'NR <= 5 || body; /^$/ { body = 1 }' "$1"
}

echo "A tour of textprobe, binprobe, fontcheck and fontsheet (from $build/) on the fonts in samples/."

section "The head of a report: the font line with the glyph range, the bounds, the properties"
run "textprobe samples/probe6x9.bdf | head -n 8"
run "binprobe samples/probe-unicode.pcf | head -n 5"

section "A glyph: CHAR row column (in hexadecimal), its metrics, its bitmap"
run "textprobe samples/probe6x9.bdf | sed -n '/^CHAR 00 41/,/^\$/p'" | sed '$d'

section "One font in four files: samples/probe6x9 as BDF and PCF, each also gzip-compressed"
font=samples/probe6x9
gzip -9nc "$font.bdf" >"$scratch/probe6x9.bdf.gz"
gzip -9nc "$font.pcf" >"$scratch/probe6x9.pcf.gz"
textprobe "$font.bdf" >"$scratch/bdf.txt"
textprobe "$scratch/probe6x9.bdf.gz" >"$scratch/bdf-gz.txt"
binprobe "$font.pcf" >"$scratch/pcf.txt"
binprobe "$scratch/probe6x9.pcf.gz" >"$scratch/pcf-gz.txt"
same "textprobe of .bdf and .bdf.gz" "$scratch/bdf.txt" "$scratch/bdf-gz.txt"
same "binprobe of .pcf and .pcf.gz" "$scratch/pcf.txt" "$scratch/pcf-gz.txt"
without_properties "$scratch/bdf.txt" >"$scratch/bdf-glyphs.txt"
without_properties "$scratch/pcf.txt" >"$scratch/pcf-glyphs.txt"
glyphs=$(grep -c '^CHAR ' "$scratch/bdf.txt")
same "BDF and PCF, font line, bounds and $glyphs glyphs" "$scratch/bdf-glyphs.txt" \
    "$scratch/pcf-glyphs.txt"
echo "(their property lines differ: BDF keeps its quotes, and the text reader and"
echo "the converter that made the PCF each supply properties the BDF lacks)"

section "fontcheck on the samples (copied to a scratch folder), then on two edited copies"
cp "$font.bdf" "$font.pcf" "$scratch/"
cd "$scratch" || exit 1
run "fontcheck probe6x9.pcf probe6x9.bdf"
run "sed '/^FONTBOUNDINGBOX/G' probe6x9.bdf > blank-line.bdf; fontcheck blank-line.bdf"
run "sed 's/^ENCODING 66\$/ENCODING 65/' probe6x9.bdf > code-twice.bdf; fontcheck code-twice.bdf"

section "fontsheet: the glyphs as a picture, and what an edit changed (OLD, NEW, both)"
mkdir -p "$build_path/demo"
fontsheet "$OLDPWD/$font.bdf" -o "$build_path/demo/probe6x9.png" >/dev/null &&
    echo "the sheet of $font.bdf: $build/demo/probe6x9.png"
run "sed '/^STARTCHAR B\$/,/^ENDCHAR/s/^DWIDTH 6 0\$/DWIDTH 7 0/' probe6x9.bdf > wider-b.bdf"
run "fontsheet --diff probe6x9.bdf wider-b.bdf -o wider-b.png"

section "More"
echo "Every report of every sample in full: scripts/demo.sh $build --full; the manual"
echo "pages: man ./man/textprobe.1, ./man/binprobe.1, ./man/fontcheck.1, ./man/fontsheet.1."
exit $status
