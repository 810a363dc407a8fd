#!/bin/sh
# Runs each libFuzzer target for a bounded time on its seed corpus: the sample
# fonts, the test fixtures and what earlier runs in this build folder found.
# Any crash, leak, timeout, sanitizer report or memory blow-up fails the run;
# the input that caused it is left in BUILD/fuzz-artifacts/.
# Usage: scripts/fuzz.sh BUILD_DIR SECONDS [extra libFuzzer options...]
set -eu
build=$1
seconds=$2
shift 2
cd "$(dirname "$0")/.."
root=$(pwd)

# Seeds for a target: every file of the given suffixes under the sample and
# fixture folders, copied into one flat folder the run only reads.
collect_seeds() {
    target=$1
    shift
    seeds="$build/fuzz-seeds/$target"
    rm -rf "$seeds"
    mkdir -p "$seeds"
    for suffix in "$@"; do
        find samples tests/fixtures -type f -name "*$suffix" | while read -r file; do
            cp "$file" "$seeds/$(echo "$file" | tr / _)"
        done
    done
}

collect_seeds bdf .bdf
collect_seeds pcf .pcf
collect_seeds fontcheck .bdf .pcf
# fontcheck's checks read both formats: both dictionaries.
cat fuzz/bdf.dict fuzz/pcf.dict >"$build/fuzz-seeds/fontcheck.dict"
# Compressed forms, for the expansion in front of the readers.
for sample in samples/*.bdf samples/*.pcf; do
    target=${sample##*.}
    gzip -9 -n -c "$sample" >"$build/fuzz-seeds/$target/$(basename "$sample").gz"
done
# Small compressed files that expand a thousand times: megabytes of zero bytes,
# then a font whose short rows would fill large bitmaps, so that mutations
# explore the bounds on what a small compressed file may cost.
python3 - "$build/fuzz-seeds" <<'PY'
import gzip, sys
font = (b"STARTFONT 2.1\nFONT x\nSIZE 8 75 75\nFONTBOUNDINGBOX 1 1 0 0\n"
        b"STARTPROPERTIES 2\nFONT_ASCENT 1\nFONT_DESCENT 0\nENDPROPERTIES\nCHARS 1\n"
        b"STARTCHAR a\nENCODING 97\nSWIDTH 1 0\nDWIDTH 1 0\nBBX 65535 4000 0 0\nBITMAP\n"
        + b"01\n" * 4000 + b"ENDCHAR\nENDFONT\n")
with open(sys.argv[1] + "/bdf/expanding.bdf.gz", "wb") as out:
    out.write(gzip.compress(b"\0" * (12 << 20) + font, 9))
with open(sys.argv[1] + "/pcf/zeros.gz", "wb") as out:
    out.write(gzip.compress(b"\x01fcp" + b"\0" * (12 << 20), 9))
PY
mkdir -p "$build/fuzz-artifacts" "$build/fuzz-corpus/bdf" "$build/fuzz-corpus/pcf" \
    "$build/fuzz-corpus/fontcheck"

# -timeout: an input that takes this long is a hang. -max_len: inputs up to
# the size of the larger samples; a seed of a megabyte would otherwise make
# every input that long (longer seeds are cut to it). The memory limits stay
# at libFuzzer's defaults (2 GiB resident), but no single allocation may pass
# 96 MiB: what one input may hold is bounded far below that by its size.
run_target() {
    target=$1
    shift
    dict="$root/fuzz/$target.dict"
    [ -f "$dict" ] || dict="$build/fuzz-seeds/$target.dict"
    "$build/fuzz/${target}_fuzzer" -max_total_time="$seconds" -timeout=10 -max_len=16384 -malloc_limit_mb=96 \
        -dict="$dict" -print_final_stats=1 \
        -artifact_prefix="$build/fuzz-artifacts/$target-" "$@" \
        "$build/fuzz-corpus/$target" "$build/fuzz-seeds/$target" \
        >"$build/fuzz-$target.log" 2>&1
}

# The targets at once: three cores finish in the time of one.
run_target bdf "$@" &
bdf_pid=$!
run_target pcf "$@" &
pcf_pid=$!
run_target fontcheck "$@" &
fontcheck_pid=$!
failed=""
wait "$bdf_pid" || failed="$failed bdf"
wait "$pcf_pid" || failed="$failed pcf"
wait "$fontcheck_pid" || failed="$failed fontcheck"

for target in bdf pcf fontcheck; do
    log="$build/fuzz-$target.log"
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -n 1)
    # With -fork the parent prints no stats, only a count line now and then.
    [ -n "$runs" ] || runs=$(sed -n 's/^#\([0-9]*\): cov: .*/\1/p' "$log" | tail -n 1)
    corpus=$(find "$build/fuzz-corpus/$target" -type f | wc -l)
    echo "fuzz $target: ${runs:-?} runs in ${seconds}s, corpus of $corpus inputs"
done
if [ -n "$failed" ]; then
    for target in $failed; do
        echo "fuzz $target: FAILED; from $build/fuzz-$target.log:" >&2
        grep -A 30 -m 1 -E '^==[0-9]+==|ERROR: libFuzzer' "$build/fuzz-$target.log" >&2 || true
    done
    echo "fuzz: FAILED; the inputs are in $build/fuzz-artifacts/" >&2
    exit 1
fi
echo "fuzz: no findings"
