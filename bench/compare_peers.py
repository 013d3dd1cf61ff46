#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Vorteno's engine and window against what a user would pick instead, side
by side in one run: vorteno_bench's medians (JSON output) beside Python's
itertools.permutations with dict.fromkeys, more_itertools'
distinct_permutations and sympy's multiset_permutations on the same four
workloads, in one table of times and ratios.

    bench/compare_peers.py [--repetitions N] [--record PAGE] [path to vorteno_bench]

more_itertools and sympy come from Debian (python3-more-itertools,
python3-sympy); a column stays empty where one is not installed. With
--record the table also goes into its section of PAGE (docs/benchmarks.md),
and its bars into benchmarks-peers.svg beside it; without it nothing is
written.
"""
import argparse
import html
import itertools
import json
import math
import os
import platform
import statistics
import subprocess
import sys
import tempfile
import timeit

# A run leaves no bytecode of the shared module in the source tree.
sys.dont_write_bytecode = True
import benchdoc  # noqa: E402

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


def described(text, exclude):
    return f"{text}, repeats {'excluded' if exclude else 'kept'}"


# The bars of the plot, in the table's order: (label, colour).
SERIES = [
    ("engine", "#1f5fa8"),
    ("window", "#6a9fd8"),
    ("floor", "#8c8c8c"),
    ("itertools", "#d9822b"),
    ("more_itertools", "#b5523b"),
    ("sympy", "#7a9a3a"),
]


def nice_step(largest, ticks=5):
    """A round step (1, 2 or 5 times a power of ten) for about that many ticks."""
    raw = largest / ticks
    power = 10 ** math.floor(math.log10(raw))
    return next(power * m for m in (1, 2, 5, 10) if power * m >= raw)


def peers_svg(groups, caption):
    """Horizontal bars, one group per workload: groups holds
    (workload, [(series, seconds or None, why there is no bar)])."""
    width, left, right = 760, 170, 120
    bar, gap, heading, after = 14, 4, 22, 14
    top = 56
    span = width - left - right
    largest = max((s for _, bars in groups for _, s, _ in bars if s is not None), default=1e-3) * 1e3
    step = nice_step(largest)
    scale_end = step * math.ceil(largest / step)
    height = top + sum(heading + len(bars) * (bar + gap) + after for _, bars in groups) + 30
    colours = dict(SERIES)

    def x(value):
        return left + span * value / scale_end

    out = [f'<svg xmlns="http://www.w3.org/2000/svg" width="{width}" height="{height}" '
           f'viewBox="0 0 {width} {height}" font-family="DejaVu Sans, Liberation Sans, Arial, sans-serif" '
           f'font-size="12" role="img" aria-labelledby="title desc">',
           '<title id="title">Vorteno against Python\'s permutation tools</title>',
           f'<desc id="desc">{html.escape(caption)}</desc>',
           f'<rect width="{width}" height="{height}" fill="#ffffff"/>',
           '<text x="10" y="22" font-size="15" font-weight="bold">One run, median time in milliseconds '
           '(shorter is faster)</text>',
           f'<text x="10" y="40" fill="#555555">{html.escape(caption)}</text>']
    axis_bottom = height - 30
    tick = 0.0
    while tick <= scale_end + step / 2:
        out.append(f'<line x1="{x(tick):.1f}" y1="{top - 6}" x2="{x(tick):.1f}" y2="{axis_bottom}" '
                   'stroke="#dddddd"/>')
        out.append(f'<text x="{x(tick):.1f}" y="{axis_bottom + 16}" text-anchor="middle" '
                   f'fill="#555555">{tick:g} ms</text>')
        tick += step
    y = top
    for workload, bars in groups:
        out.append(f'<text x="10" y="{y + 15}" font-weight="bold">{html.escape(workload)}</text>')
        y += heading
        for series, seconds, why in bars:
            middle = y + bar / 2 + 4
            out.append(f'<text x="{left - 8}" y="{middle:.0f}" text-anchor="end">{series}</text>')
            if seconds is None:
                out.append(f'<text x="{left + 4}" y="{middle:.0f}" fill="#777777" '
                           f'font-style="italic">{html.escape(why)}</text>')
            else:
                end = x(seconds * 1e3)
                out.append(f'<rect x="{left}" y="{y}" width="{max(end - left, 1):.1f}" height="{bar}" '
                           f'fill="{colours[series]}"/>')
                shown = f"{seconds * 1e3:.2f}" if seconds >= 1e-4 else f"{seconds * 1e3:.2g}"
                out.append(f'<text x="{end + 5:.1f}" y="{middle:.0f}">{shown} ms</text>')
            y += bar + gap
        y += after
    out.append(f'<line x1="{left}" y1="{top - 6}" x2="{left}" y2="{axis_bottom}" stroke="#555555"/>')
    out.append("</svg>")
    return "\n".join(out) + "\n"


def module_version(module):
    try:
        return __import__(module).__version__
    except (ImportError, AttributeError):
        return None


def main():
    root = benchdoc.ROOT
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("bench", nargs="?", default=os.path.join(root, "build/release/bench/vorteno_bench"))
    parser.add_argument("--repetitions", type=int, default=7)
    parser.add_argument("--quick", action="store_true", help="one short measurement of each, to check the script")
    parser.add_argument("--record", metavar="PAGE",
                        help="also write the table into its section of PAGE (docs/benchmarks.md) "
                             "and the plot into benchmarks-peers.svg beside it")
    arguments = parser.parse_args()
    if arguments.record and arguments.quick:
        parser.error("--quick figures are a check of the script, not worth recording")

    when = benchdoc.started()
    machine = benchdoc.machine()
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
    table = []
    for text, exclude, times in rows:
        engine = ours.get(f"engine/{name(text, exclude)}")
        window = ours.get(f"window/{name(text, exclude)}/slice")
        floor = ours.get(f"floor/{text}")
        cells = [engine, window, floor] + [times.get(label) for label, _, _, _ in PEERS]
        quotients = [ratio(times.get(label), engine) for label, _, _, _ in PEERS]
        quotients += [ratio(times.get("itertools"), window), ratio(engine, floor)]
        table.append((text, exclude, cells, quotients))

    print(f"{'workload':<18}" + "".join(f"{c:>10}" for c in columns) + "".join(f"{r:>13}" for r in ratios))
    for text, exclude, cells, quotients in table:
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
    targets = []
    for what, ours_time, factor in (("engine", engine, 5), ("whole window run", window, 2)):
        faster = None if ours_time is None or "itertools" not in times else times["itertools"] / ours_time
        verdict = "not measured" if faster is None else ("met" if faster >= factor else "MISSED")
        targets.append((f"{what} at least {factor}x faster than itertools+dict", ratio(times.get("itertools"), ours_time),
                        verdict))
        print(f"  {targets[-1][0]}: {targets[-1][1]}  {verdict}")

    if arguments.record:
        record(arguments, when, machine, table, missing, targets)


def record(arguments, when, machine, table, missing, targets):
    page = arguments.record
    plot = os.path.join(os.path.dirname(os.path.abspath(page)), "benchmarks-peers.svg")
    labels = [label for label, _ in SERIES]

    def why_missing(series, text, exclude):
        module = {"more_itertools": "more_itertools", "sympy": "sympy"}.get(series)
        if module in missing:
            return "not installed"
        if module and not exclude:
            return "lists distinct words only"
        if series == "window":
            return "no window benchmark of this text"
        return "not measured"

    groups = [(described(text, exclude),
               [(series, seconds, why_missing(series, text, exclude)) for series, seconds in zip(labels, cells)])
              for text, exclude, cells, _ in table]
    caption = f"Medians of {arguments.repetitions} repetitions, {when}, on {benchdoc.cpu_model()}"
    benchdoc.write_whole(plot, peers_svg(groups, caption))

    def ms(seconds):
        if seconds is None:
            return "-"
        return f"{seconds * 1e3:.2f} ms" if seconds >= 1e-4 else f"{seconds * 1e3:.2g} ms"

    header = ["workload"] + labels + ["itertools / engine", "more_itertools / engine", "sympy / engine",
                                      "itertools / window", "engine / floor"]
    rows = [[described(text, exclude)] + [ms(c) for c in cells] + quotients
            for text, exclude, cells, quotients in table]
    versions = [f"Python {platform.python_version()}"]
    for module in ("more_itertools", "sympy"):
        version = module_version(module)
        versions.append(f"{module} {version}" if version else f"{module} not installed")
    details = [f"Medians of {arguments.repetitions} repetitions: vorteno_bench's "
               f"`--benchmark_repetitions={arguments.repetitions}`, and as many rounds of `timeit` for Python.",
               ", ".join(versions) + "."]
    body = "\n\n".join([
        benchdoc.provenance(when, machine, details),
        benchdoc.markdown_table(header, rows),
        "\n".join(f"- Target: {what}: {figure}, {verdict}." for what, figure, verdict in targets),
        f"![The same times as bars]({os.path.relpath(plot, os.path.dirname(os.path.abspath(page)))})",
    ])
    benchdoc.record(page, "compare_peers", body)


if __name__ == "__main__":
    main()
