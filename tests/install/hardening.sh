#!/bin/sh
# Runs Debian's hardening-check on each program given: PIE, the stack
# protector, FORTIFY_SOURCE, full RELRO and immediate binding must all be
# found. Control-flow protection is not asked for: Debian 12's C start files
# carry no IBT/SHSTK note, so the linker marks no program linked there with
# it, whatever the flags (Debian's own programs, /usr/bin/ls among them, show
# "no" too). Exit 77 (skipped) without hardening-check (devscripts).
#   hardening.sh PROGRAM...
command -v hardening-check >/dev/null 2>&1 ||
    { echo "hardening: no hardening-check here (devscripts)"; exit 77; }
hardening-check --nocfprotection "$@"
