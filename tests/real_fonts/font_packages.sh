# shellcheck shell=bash
# Sourced by the real-font sweeps: Debian's bitmap font packages, installed
# when missing and run as root, and the list of their compressed PCF fonts.
# The sourcing script defines skip MESSAGE (which exits) before it calls these.
packages="xfonts-base xfonts-75dpi xfonts-100dpi xfonts-terminus xfonts-unifont xfonts-efont-unicode"

# Installs the packages that are missing, or skips the sweep where that
# cannot be done; $1 names the sweep in its one line of progress.
ensure_font_packages() {
    command -v dpkg-query >/dev/null 2>&1 || skip "no dpkg here to find the font packages"
    missing=""
    for package in $packages; do
        dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "ok installed" ||
            missing="$missing $package"
    done
    [ -n "$missing" ] || return 0
    [ "$(id -u)" -eq 0 ] || skip "packages missing and not root to install them:$missing"
    echo "$1: installing$missing"
    if ! { apt-get update -qq && DEBIAN_FRONTEND=noninteractive apt-get install -y -qq \
        --no-install-recommends $missing; } >/dev/null 2>&1; then
        skip "could not install$missing"
    fi
}

# Writes the installed .pcf.gz files of the packages to $1, one a line,
# sorted; skips the sweep when there are none.
list_font_files() {
    for package in $packages; do
        dpkg-query -L "$package" | grep '\.pcf\.gz$'
    done | sort -u >"$1"
    [ -s "$1" ] || skip "the packages hold no PCF fonts"
}
