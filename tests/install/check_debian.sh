#!/bin/sh
# Checks the Debian source package's files against the rest of the tree:
#   check_debian.sh SOURCE_DIR PROJECT_VERSION
# - the changelog's top entry carries the project's version, the one that
#   names the pages and fontcheck --version;
# - the copyright file's Expat licence is LICENSE's text;
# - Build-Depends names the build's own packages (scripts/ensure-packages.sh
#   --list) and no other, but for what build-essential brings and debhelper,
#   which make package adds.
set -u
source=$1
version=$2
debian=$source/debian

fail() {
    echo "check_debian: $*" >&2
    exit 1
}

top=$(head -n 1 "$debian/changelog")
case "$top" in
"fontprobes ($version) "*) ;;
*) fail "debian/changelog's top entry is not version $version: $top" ;;
esac

# The body of the License: Expat paragraph, unindented, " ." lines as blank.
licence=$(awk '/^License: Expat$/ { body = 1; next }
               !/^ / { body = 0 }
               body { sub(/^ /, ""); if ($0 == ".") $0 = ""; print }' "$debian/copyright")
expected=$(sed '1,/^Copyright/d' "$source/LICENSE" | sed '/./,$!d')
[ -n "$licence" ] || fail "debian/copyright has no License: Expat paragraph with a text"
[ "$licence" = "$expected" ] || fail "debian/copyright's Expat text is not LICENSE's"

# Package names of Build-Depends, without versions and build profiles.
build_depends=$(awk '/^Build-Depends:/ { on = 1; sub(/^Build-Depends:/, "") }
                     on && /^[^ ]/ && !/^Build-Depends/ { on = 0 }
                     on { print }' "$debian/control" |
    tr ',' '\n' | sed -e 's/[(<].*//' -e 's/ //g' -e '/^$/d' -e 's/^debhelper-compat$/debhelper/')
build_packages=$("$source/scripts/ensure-packages.sh" --list)
# shellcheck disable=SC2086 # both are lists of words
named=$(printf '%s\n' $build_depends g++ dpkg-dev | LC_ALL=C sort -u)
# shellcheck disable=SC2086
wanted=$(printf '%s\n' $build_packages debhelper | LC_ALL=C sort -u)
[ "$named" = "$wanted" ] ||
    fail "Build-Depends [$(echo $build_depends)] and the build's packages" \
        "[$(echo $wanted)] differ (g++ and dpkg-dev come with build-essential)"
echo "check_debian: version $version, the licence and the build packages agree"
