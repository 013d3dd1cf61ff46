#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""The whole process `vorteno --elenco WORD > /dev/null` against `python3 -c`
with itertools doing the same job, side by side: the median wall time of
several runs of each, after checking that both print the same lines.

    bench/commandline_vs_python.py [--runs N] [--record PAGE] [path to vorteno]

With --record the table also goes into its section of PAGE
(docs/benchmarks.md); without it nothing is written.
"""
import argparse
import os
import platform
import statistics
import subprocess
import sys
import time

# A run leaves no bytecode of the shared module in the source tree.
sys.dont_write_bytecode = True
import benchdoc  # noqa: E402

# Permutations of the positions in lexicographic order, as the program's;
# dict.fromkeys keeps the first of each repeated word.
PYTHON = {
    True: "import itertools,sys; sys.stdout.writelines("
          "''.join(p)+'\\n' for p in dict.fromkeys(itertools.permutations(sys.argv[1])))",
    False: "import itertools,sys; sys.stdout.writelines("
           "''.join(p)+'\\n' for p in itertools.permutations(sys.argv[1]))",
}
WORKLOADS = [("ABCDEFGH", True), ("ABCDEFGH", False), ("AABBCCDD", True)]


def commands(program, word, exclude):
    ours = [program, "--elenco", word] + ([] if exclude else ["--doppioni"])
    theirs = [sys.executable, "-c", PYTHON[exclude], word]
    return ours, theirs


def median_seconds(command, runs):
    times = []
    for _ in range(runs):
        start = time.perf_counter()
        subprocess.run(command, stdout=subprocess.DEVNULL, check=True)
        times.append(time.perf_counter() - start)
    return statistics.median(times)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("program", nargs="?", default=os.path.join(benchdoc.ROOT, "build/release/program/vorteno"))
    parser.add_argument("--runs", type=int, default=21)
    parser.add_argument("--record", metavar="PAGE", help="also write the table into its section of PAGE "
                                                         "(docs/benchmarks.md)")
    arguments = parser.parse_args()

    when = benchdoc.started()
    machine = benchdoc.machine()
    rows = []
    print(f"{'workload':<22}{'vorteno':>12}{'python3':>12}{'python3/vorteno':>18}")
    for word, exclude in WORKLOADS:
        ours, theirs = commands(arguments.program, word, exclude)
        printed = subprocess.run(ours, capture_output=True, check=True).stdout
        expected = subprocess.run(theirs, capture_output=True, check=True).stdout
        name = f"{word}/{'exclude' if exclude else 'all'}"
        if printed != expected:
            sys.exit(f"{name}: vorteno and python3 print different lines")
        our_time = median_seconds(ours, arguments.runs)
        their_time = median_seconds(theirs, arguments.runs)
        rows.append((word, exclude, our_time, their_time))
        print(f"{name:<22}{our_time * 1000:>10.1f}ms{their_time * 1000:>10.1f}ms{their_time / our_time:>17.1f}x")

    if arguments.record:
        # What starting the process alone costs, beside the whole runs.
        start_only = median_seconds([arguments.program, "--version"], arguments.runs)
        print(f"{'vorteno --version':<22}{start_only * 1000:>10.1f}ms")
        table = benchdoc.markdown_table(
            ["workload", "`vorteno --elenco`", "`python3 -c` (itertools)", "python3 / vorteno"],
            [[f"{word}, repeats {'excluded' if exclude else 'kept'}", f"{ours * 1e3:.1f} ms",
              f"{theirs * 1e3:.1f} ms", f"{theirs / ours:.1f}x"] for word, exclude, ours, theirs in rows])
        details = [f"Medians of {arguments.runs} runs of each process (`--runs {arguments.runs}`), "
                   "output to /dev/null.",
                   f"Python {platform.python_version()}, the one this script runs with.",
                   f"`vorteno --version` alone, the cost of starting the process: {start_only * 1e3:.1f} ms."]
        benchdoc.record(arguments.record, "commandline_vs_python",
                        benchdoc.provenance(when, machine, details) + "\n\n" + table)


if __name__ == "__main__":
    main()
