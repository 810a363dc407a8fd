#!/bin/sh
# Runs both programs on the sample fonts.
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
