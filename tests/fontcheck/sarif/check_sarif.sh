#!/bin/sh
# fontcheck's SARIF log of a run over fonts with errors, warnings, notes,
# "more" lines, odd file names and a missing file: valid SARIF 2.1.0 for the
# Multitool's validator and for the schema its package ships, and holding
# what the JSON lines of the same run hold.
# Usage: check_sarif.sh FONTCHECK SOURCE_DIR VALIDATOR_DIR SCRATCH
set -eu
fontcheck=$1
source_dir=$2
tool=$3/node_modules/@microsoft/sarif-multitool-linux
scratch=$4

fail() {
    echo "check_sarif: $*" >&2
    exit 1
}

rm -rf "$scratch"
mkdir -p "$scratch"
cd "$scratch"
probe=$source_dir/samples/probe6x9.bdf
sed 's/^FONTBOUNDINGBOX 5 9 0 -2$/FONTBOUNDINGBOX 5 8 0 -2/' "$probe" > box.bdf
sed 's/^STARTCHAR exclam$/\nSTARTCHAR exclam/' "$probe" > blank.bdf
sed 's/^ENCODING 34$/ENCODING 33/' "$probe" > 'name with space %.bdf'
cp "$probe" "$(printf 'caf\351.bdf')"
cp "$source_dir/samples/probe6x9.pcf" font.pcf
set -- --strict box.bdf blank.bdf 'name with space %.bdf' "$(printf 'caf\351.bdf')" font.pcf missing.bdf

status=0
"$fontcheck" --format=sarif "$@" > log.sarif || status=$?
[ "$status" -eq 2 ] || fail "exit status $status, not 2 (a file is missing)"
"$fontcheck" --format=json "$@" > lines.json || true

/usr/bin/python3 "$(dirname "$0")/validate.py" log.sarif lines.json "$tool/sarif-2.1.0.json" ||
    fail "the log does not hold as SARIF 2.1.0, or not what the JSON lines hold"

"$tool/Sarif.Multitool" validate --output validation.sarif log.sarif > validation.txt 2>&1 ||
    fail "the validator failed: $(cat validation.txt)"
grep -q 'Analysis completed successfully' validation.txt || fail "the validator did not finish: $(cat validation.txt)"
if grep -E ': error [A-Z]+[0-9]+' validation.txt; then
    fail "the validator finds errors"
fi
[ -s validation.sarif ] || fail "the validator wrote no log"
/usr/bin/python3 -c '
import json, sys
results = json.load(open("validation.sarif"))["runs"][0].get("results", [])
errors = [r["message"] for r in results if r.get("level", "warning") == "error"]
print("\n".join(str(e) for e in errors))
sys.exit(1 if errors else 0)' || fail "the validator finds errors"
echo "check_sarif: valid"
