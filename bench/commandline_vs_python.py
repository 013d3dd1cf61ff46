#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""The whole process `vorteno --elenco WORD > /dev/null` against `python3 -c`
with itertools doing the same job, side by side: the median wall time of
several runs of each, after checking that both print the same lines.

    bench/commandline_vs_python.py [--runs N] [path to vorteno]
"""
import argparse
import os
import statistics
import subprocess
import sys
import time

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
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("program", nargs="?", default=os.path.join(root, "build/release/window/vorteno"))
    parser.add_argument("--runs", type=int, default=21)
    arguments = parser.parse_args()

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
        print(f"{name:<22}{our_time * 1000:>10.1f}ms{their_time * 1000:>10.1f}ms{their_time / our_time:>17.1f}x")


if __name__ == "__main__":
    main()
