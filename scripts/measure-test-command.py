#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Times the README's test command, stage by stage, as CI runs it: from a
fresh clone of HEAD, pinned to some cores, with the Windows toolchain's cache
empty or warm. Each run replaces its column of the table in
docs/developing.md; the raw figures are kept in docs/test-command-times.tsv.

    scripts/measure-test-command.py --cores 0,1 --cache empty
    scripts/measure-test-command.py --cores all --cache warm

An empty cache is a new folder given to the run (VORTENO_CACHE), so the
cache of the machine is left as it is; a warm one is the machine's own,
which must hold the toolchain already."""

import argparse
import os
import pathlib
import shutil
import subprocess
import sys
import tempfile
import time

ROOT = pathlib.Path(__file__).resolve().parent.parent
RAW = ROOT / "docs" / "test-command-times.tsv"
PAGE = ROOT / "docs" / "developing.md"
COST = ROOT / "cmake" / "windows-toolchain-cost.txt"
COST_HEADER = """# What building the Windows toolchain (scripts/windows-toolchain.sh) cost
# when it was last measured, and what its reference compile cost on the same
# machine: written by scripts/measure-test-command.py from an empty cache.
"""
BEGIN = "<!-- test command times: written by scripts/measure-test-command.py -->"
END = "<!-- end of test command times -->"


def cpu_list(cores):
    if cores == "all":
        return sorted(os.sched_getaffinity(0))
    chosen = set()
    for part in cores.split(","):
        first, _, last = part.partition("-")
        chosen.update(range(int(first), int(last or first) + 1))
    return sorted(chosen)


def run(cpus, cache):
    # Kept when the command fails, for its logs; removed when it passes.
    scratch = tempfile.mkdtemp(prefix="vorteno-measure-")
    clone = pathlib.Path(scratch) / "clone"
    subprocess.run(["git", "clone", "-q", str(ROOT), str(clone)], check=True)
    environment = dict(os.environ)
    if cache == "empty":
        environment["VORTENO_CACHE"] = str(pathlib.Path(scratch) / "cache")
    command = ["taskset", "-c", ",".join(map(str, cpus)), "bash", ".ci/run"]
    started = time.monotonic()
    result = subprocess.run(command, cwd=clone, env=environment)
    total = round(time.monotonic() - started)
    if result.returncode != 0:
        sys.exit(f"the test command failed (status {result.returncode}): nothing recorded; its clone is {clone}")
    lines = (clone / "build" / "stage-times.tsv").read_text().splitlines()[1:]
    stages = [(name, int(start), int(end)) for name, start, end in (line.split("\t") for line in lines)]
    if cache == "empty":
        record_toolchain_cost(pathlib.Path(scratch) / "cache")
    commit = subprocess.run(["git", "rev-parse", "--short", "HEAD"], cwd=clone,
                            capture_output=True, text=True, check=True).stdout.strip()
    shutil.rmtree(scratch)
    return stages, total, commit


def record_toolchain_cost(cache):
    """The toolchain's build cost, which its time check scales to the machine at hand."""
    costs = list(cache.glob("qt-*/build-cost"))
    if len(costs) != 1:
        sys.exit(f"expected one toolchain built into the empty cache, found {len(costs)}")
    figures = dict(line.split() for line in costs[0].read_text().splitlines())
    COST.write_text(COST_HEADER + f"cpu_seconds {figures['cpu_seconds']}\n"
                    f"reference_seconds {figures['reference_seconds']}\n")


def read_raw():
    rows = []
    if RAW.exists():
        for line in RAW.read_text().splitlines()[1:]:
            rows.append(line.split("\t"))
    return rows


def column_of(cores, cache):
    return f"{cores} cores, {cache} cache"


def minutes(seconds):
    seconds = int(seconds)
    return f"{seconds // 60} min {seconds % 60:02d} s"


def table(rows):
    measured = sorted({(int(row[0]), row[1]) for row in rows}, key=lambda c: (c[0], c[1] != "empty"))
    columns = [column_of(c, k) for c, k in measured]
    figures = {}
    stages = []
    notes = {}
    for cores, cache, commit, day, stage, start, end in rows:
        column = column_of(cores, cache)
        notes[column] = f"commit {commit}, {day}"
        figures[(stage, column)] = (int(start), int(end))
        if stage not in stages:
            stages.append(stage)
    lines = ["| stage | " + " | ".join(columns) + " |", "|---" * (len(columns) + 1) + "|"]
    for stage in stages:
        cells = []
        for column in columns:
            if (stage, column) in figures:
                start, end = figures[(stage, column)]
                cell = minutes(end - start)
                if stage != "whole command":
                    cell += f" (at {minutes(start)})"
                cells.append(cell)
            else:
                cells.append("not measured")
        lines.append(f"| {stage} | " + " | ".join(cells) + " |")
    lines.append("")
    for column in columns:
        if column in notes:
            lines.append(f"- {column}: {notes[column]}.")
    return "\n".join(lines)


def write(rows):
    header = "cores\tcache\tcommit\tday\tstage\tstart\tend\n"
    RAW.write_text(header + "".join("\t".join(map(str, row)) + "\n" for row in rows))
    page = PAGE.read_text()
    head, _, rest = page.partition(BEGIN)
    _, _, tail = rest.partition(END)
    if not rest:
        sys.exit(f"{PAGE.name} has no line {BEGIN}")
    PAGE.write_text(head + BEGIN + "\n\n" + table(rows) + "\n\n" + END + tail)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--cores", required=True, help="'all' (those this process may use) or a list for taskset, such as 0,1")
    parser.add_argument("--cache", required=True, choices=["empty", "warm"])
    options = parser.parse_args()
    cpus = cpu_list(options.cores)
    cores = str(len(cpus))
    stages, total, commit = run(cpus, options.cache)
    day = time.strftime("%Y-%m-%d")
    rows = [row for row in read_raw() if (row[0], row[1]) != (cores, options.cache)]
    for stage, start, end in stages + [("whole command", 0, total)]:
        rows.append([cores, options.cache, commit, day, stage, start, end])
    write(rows)
    print(table(rows))


if __name__ == "__main__":
    main()
