#!/bin/sh
# Runs the probes on the sample fonts, then fontcheck on all of them.
# Usage: scripts/demo.sh BUILD_DIR
set -u
build=${1:-build}
cd "$(dirname "$0")/.."

run() {
    program=$1
    shift
    for font in "$@"; do
        echo "===== $program $font"
        "$build/$program/$program" "$font"
    done
}

run textprobe samples/*.bdf
run binprobe samples/*.pcf
echo "===== fontcheck samples/*.bdf samples/*.pcf"
"$build/fontcheck/fontcheck" samples/*.bdf samples/*.pcf
