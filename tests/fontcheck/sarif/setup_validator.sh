#!/bin/sh
# Installs what the SARIF test validates with, when it is not there yet:
# Debian's python3-jsonschema, and npm's SARIF Multitool for Linux, which
# ships its validator and the SARIF 2.1.0 schema, into DIR.
# Usage: setup_validator.sh SOURCE_DIR DIR
set -eu
source_dir=$1
dir=$2
version=5.7.0
tool=$dir/node_modules/@microsoft/sarif-multitool-linux

if command -v npm >/dev/null 2>&1; then
    "$source_dir/scripts/ensure-packages.sh" python3-jsonschema
else
    "$source_dir/scripts/ensure-packages.sh" python3-jsonschema npm
fi

if [ -x "$tool/Sarif.Multitool" ] && [ -r "$tool/sarif-2.1.0.json" ] &&
    grep -q "\"version\": *\"$version\"" "$tool/package.json"; then
    exit 0
fi
mkdir -p "$dir"
npm install --prefix "$dir" --no-audit --no-fund --no-save --loglevel=error \
    "@microsoft/sarif-multitool-linux@$version"
# The package's own install step makes the program executable; do it here
# too, where npm runs no install steps.
chmod u+x "$tool/Sarif.Multitool"
