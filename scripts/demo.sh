#!/bin/sh
# Runs both programs on the sample fonts, or says which part is not there yet.
# Usage: scripts/demo.sh BUILD_DIR
set -u
build=${1:-build}
cd "$(dirname "$0")/.."

run() {
    program=$1
    shift
    if [ ! -x "$build/$program/$program" ]; then
        echo "demo: $program is not built yet"
        return
    fi
    if [ "$#" -eq 0 ]; then
        echo "demo: no sample fonts for $program yet"
        return
    fi
    for font in "$@"; do
        echo "===== $program $font"
        "$build/$program/$program" "$font"
    done
}

run textprobe $(ls samples/*.bdf 2>/dev/null)
run binprobe $(ls samples/*.pcf 2>/dev/null)
