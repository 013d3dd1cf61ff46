#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Checks the desktop entry against the freedesktop.org rules that menus and
# software centres apply; a rejected entry leaves Vorteno out of the menu.
#   check-desktop-entry.sh <vorteno.desktop>
# Exits 77 (skipped) without desktop-file-validate (desktop-file-utils).
set -euo pipefail

if ! command -v desktop-file-validate >/dev/null; then
    echo "desktop-file-validate not found (Debian: desktop-file-utils): skipped"
    exit 77
fi
# It exits 0 on hints too; they are problems all the same.
report=$(desktop-file-validate "$1" 2>&1) || { echo "$report"; exit 1; }
if [ -n "$report" ]; then
    echo "$report"
    exit 1
fi
echo "$1: valid"
