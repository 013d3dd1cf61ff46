#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Vorteno's engine and window against what a user would pick instead, side
by side in one run: vorteno_bench's medians (JSON output) beside Python's
itertools.permutations with dict.fromkeys, more_itertools'
distinct_permutations and sympy's multiset_permutations on the same four
workloads, in one table of times and ratios.

    bench/compare_peers.py [--repetitions N] [path to vorteno_bench]

more_itertools and sympy come from Debian (python3-more-itertools,
python3-sympy); a column stays empty where one is not installed.
"""
import argparse
import itertools
import json
import os
import statistics
import subprocess
import sys
import tempfile
import timeit

# (text, duplicates excluded, distinct words): the engine's workloads.
WORKLOADS = [
    ("ABCDEFGH", True, 40320),
    ("ABCDEFGH", False, 40320),
    ("AABBCCDD", True, 2520),
    ("AAAAAAAA", True, 1),
]


def name(text, exclude):
    return f"{text}/{'exclude' if exclude else 'all'}"


# Each peer makes the words as strings, in a list or, for itertools with
# exclusion, in the dict that keeps them; None where it cannot do the
# job (the two multiset tools only ever give distinct words). The order
# is itertools' and ours, positions in lexicographic order; the multiset
# tools give the distinct words in sorted order instead.
def itertools_words(text, exclude):
    words = map("".join, itertools.permutations(text))
    # The dict is the store: it keeps the first of equal words, in order.
    return dict.fromkeys(words) if exclude else list(words)


def more_itertools_words(text, exclude):
    import more_itertools
    return list(map("".join, more_itertools.distinct_permutations(text))) if exclude else None


def sympy_words(text, exclude):
    from sympy.utilities.iterables import multiset_permutations
    return list(map("".join, multiset_permutations(text))) if exclude else None


# (column, short name for the ratios, words, module to import)
PEERS = [
    ("itertools", "it", itertools_words, None),
    ("more_it.", "mi", more_itertools_words, "more_itertools"),
    ("sympy", "sy", sympy_words, "sympy"),
]


def installed(module):
    if module is None:
        return True
    try:
        __import__(module)
        return True
    except ImportError:
        return False


def check(peer, text, exclude, distinct, words):
    expected = distinct if exclude else len(list(itertools.permutations(text)))
    if len(words) != expected or (exclude and len(set(words)) != expected):
        sys.exit(f"{peer} on {name(text, exclude)}: {len(words)} words, not {expected}")


def median_seconds(call, repetitions, quick):
    timer = timeit.Timer(call)
    number = 1 if quick else max(1, timer.autorange()[0] // 5)
    return statistics.median(t / number for t in timer.repeat(repeat=repetitions, number=number))


def vorteno_medians(bench, repetitions, quick):
    """Seconds by benchmark name, medians of the repetitions."""
    wanted = "|".join(
        [f"engine/{name(t, e)}" for t, e, _ in WORKLOADS]
        + [f"floor/{t}" for t in sorted({t for t, _, _ in WORKLOADS})]
        + [f"window/{name(t, e)}/slice" for t, e, _ in WORKLOADS])
    with tempfile.TemporaryDirectory() as directory:
        out = os.path.join(directory, "bench.json")
        command = [bench, f"--benchmark_filter=^({wanted})/(real|manual)_time$", f"--benchmark_repetitions={repetitions}",
                   "--benchmark_report_aggregates_only=true", f"--benchmark_out={out}",
                   "--benchmark_out_format=json", "--benchmark_color=false"]
        if quick:
            command.append("--benchmark_min_time=0.001")
        finished = subprocess.run(command, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
        if finished.returncode != 0:
            sys.exit(f"{bench} failed:\n{finished.stderr}")
        with open(out, encoding="utf-8") as report:
            benchmarks = json.load(report)["benchmarks"]
    units = {"ns": 1e-9, "us": 1e-6, "ms": 1e-3, "s": 1.0}
    medians = {}
    for run in benchmarks:
        if run.get("run_type") == "aggregate" and run.get("aggregate_name") != "median":
            continue
        base = run["run_name"].split("/real_time")[0].split("/manual_time")[0]
        medians[base] = run["real_time"] * units[run["time_unit"]]
    return medians


def milliseconds(seconds):
    return "-" if seconds is None else f"{seconds * 1e3:.2f}ms"


def ratio(numerator, denominator):
    if numerator is None or denominator is None or denominator <= 0:
        return "-"
    return f"{numerator / denominator:.3g}x"


def main():
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("bench", nargs="?", default=os.path.join(root, "build/release/bench/vorteno_bench"))
    parser.add_argument("--repetitions", type=int, default=7)
    parser.add_argument("--quick", action="store_true", help="one short measurement of each, to check the script")
    arguments = parser.parse_args()

    ours = vorteno_medians(arguments.bench, arguments.repetitions, arguments.quick)
    peers = [(label, words) for label, _, words, module in PEERS if installed(module)]
    missing = [module for _, _, _, module in PEERS if not installed(module)]

    rows = []
    for text, exclude, distinct in WORKLOADS:
        times = {}
        for label, words in peers:
            result = words(text, exclude)
            if result is None:
                continue
            check(label, text, exclude, distinct, result)
            times[label] = median_seconds(lambda: words(text, exclude), arguments.repetitions, arguments.quick)
        rows.append((text, exclude, times))

    columns = ["engine", "window", "floor"] + [label for label, _, _, _ in PEERS]
    ratios = [f"{short}/engine" for _, short, _, _ in PEERS] + ["it/window", "engine/floor"]
    print(f"{'workload':<18}" + "".join(f"{c:>10}" for c in columns) + "".join(f"{r:>13}" for r in ratios))
    for text, exclude, times in rows:
        engine = ours.get(f"engine/{name(text, exclude)}")
        window = ours.get(f"window/{name(text, exclude)}/slice")
        floor = ours.get(f"floor/{text}")
        cells = [engine, window, floor] + [times.get(label) for label, _, _, _ in PEERS]
        quotients = [ratio(times.get(label), engine) for label, _, _, _ in PEERS]
        quotients += [ratio(times.get("itertools"), window), ratio(engine, floor)]
        print(f"{name(text, exclude):<18}" + "".join(f"{milliseconds(c):>10}" for c in cells)
              + "".join(f"{q:>13}" for q in quotients))
    print("(medians of the repetitions; engine: vorteno's generator and store with a yield that does nothing;\n"
          " window: the whole run from the click on Calcola to the final count; floor: std::next_permutation\n"
          " writing every word into one buffer; it: dict.fromkeys(map(''.join, itertools.permutations(w)))\n"
          " (a list where repeats are kept), mi: more_itertools.distinct_permutations, sy: sympy's multiset_permutations;\n"
          " a ratio above 1x: vorteno is that many times faster.\n"
          " more_itertools and sympy list only distinct words, so they skip the n! arrangements that\n"
          " vorteno counts and yields at, and they give the words in sorted order.)")
    if missing:
        print(f"(not installed: {', '.join(missing)})")

    text, exclude, times = rows[0]
    engine = ours.get(f"engine/{name(text, exclude)}")
    window = ours.get(f"window/{name(text, exclude)}/slice")
    print(f"\nTargets, {name(text, exclude)}")
    for what, ours_time, factor in (("engine", engine, 5), ("whole window run", window, 2)):
        faster = None if ours_time is None or "itertools" not in times else times["itertools"] / ours_time
        verdict = "not measured" if faster is None else ("met" if faster >= factor else "MISSED")
        print(f"  {what} at least {factor}x faster than itertools+dict: {ratio(times.get('itertools'), ours_time)}"
              f"  {verdict}")


if __name__ == "__main__":
    main()
