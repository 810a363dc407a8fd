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
# Compressed forms, for the expansion in front of the readers.
for sample in samples/*.bdf samples/*.pcf; do
    target=${sample##*.}
    gzip -9 -n -c "$sample" >"$build/fuzz-seeds/$target/$(basename "$sample").gz"
done
mkdir -p "$build/fuzz-artifacts" "$build/fuzz-corpus/bdf" "$build/fuzz-corpus/pcf"

# -timeout: an input that takes this long is a hang. -max_len: inputs up to
# the size of the larger samples; a seed of a megabyte would otherwise make
# every input that long (longer seeds are cut to it). The memory limits stay
# at libFuzzer's defaults (2 GiB resident, no single allocation above that).
run_target() {
    target=$1
    shift
    "$build/fuzz/${target}_fuzzer" -max_total_time="$seconds" -timeout=10 -max_len=16384 \
        -dict="$root/fuzz/$target.dict" -print_final_stats=1 \
        -artifact_prefix="$build/fuzz-artifacts/$target-" "$@" \
        "$build/fuzz-corpus/$target" "$build/fuzz-seeds/$target" \
        >"$build/fuzz-$target.log" 2>&1
}

# Both targets at once: two cores finish in the time of one.
run_target bdf "$@" &
bdf_pid=$!
run_target pcf "$@" &
pcf_pid=$!
failed=""
wait "$bdf_pid" || failed="$failed bdf"
wait "$pcf_pid" || failed="$failed pcf"

for target in bdf pcf; do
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
