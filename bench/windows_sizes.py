#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""The sizes of the Windows packages against their targets: the programs as
the zip carries them (stripped), the zip and the installer.

    bench/windows_sizes.py [--record docs/windows.md] [build/windows]
"""
import argparse
import glob
import os
import sys
import zipfile

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import benchdoc  # noqa: E402

MB = 1_000_000
# What a small utility's download may weigh.
TARGETS = {"vorteno.exe": 25 * MB, "zip": 12 * MB, "installer": 10 * MB}


def only(pattern):
    found = sorted(glob.glob(pattern))
    if len(found) != 1:
        sys.exit(f"expected one {pattern}, found {len(found)}: build the packages first (scripts/windows.sh)")
    return found[0]


def sizes(build):
    package = only(os.path.join(build, "vorteno-*-win64.zip"))
    installer = only(os.path.join(build, "vorteno-*-win64.exe"))
    rows = []
    with zipfile.ZipFile(package) as archive:
        for entry in archive.infolist():
            if entry.filename.endswith((".exe", ".com")):
                rows.append((os.path.basename(entry.filename), entry.file_size))
    rows.append(("zip", os.path.getsize(package)))
    rows.append(("installer", os.path.getsize(installer)))
    return rows


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--record", metavar="PAGE", help="write the table into PAGE's windows-sizes section")
    parser.add_argument("build", nargs="?", default=os.path.join(benchdoc.ROOT, "build", "windows"))
    arguments = parser.parse_args()

    when = benchdoc.started()
    table = []
    verdicts = []
    for name, size in sizes(arguments.build):
        target = TARGETS.get(name)
        table.append([f"`{name}`", f"{size:,}", f"{size / MB:.1f} MB",
                      f"at most {target / MB:.0f} MB" if target else "-"])
        if target:
            verdicts.append(f"- Target: {name} at most {target / MB:.0f} MB: {size / MB:.1f} MB, "
                            + ("met." if size <= target else "NOT MET."))
    text = benchdoc.markdown_table(["file", "bytes", "size", "target"], table) + "\n\n" + "\n".join(verdicts)
    print(text)
    if arguments.record:
        body = benchdoc.provenance(when, benchdoc.machine(), []) + "\n\n" + text
        benchdoc.record(arguments.record, "windows-sizes", body)


if __name__ == "__main__":
    main()
