#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""The whole process `vorteno -p` on the lists that once made it slow: every
entry of the Italian list that blanks can spell, 100,000 distinct words that
all spell one blank word, and 5 million lines, Latin or Cyrillic, none a
word of the text: the median wall time and the peak resident memory of
each, against the targets.

    bench/dictionary_large_lists.py [--runs N] [--quick] [--record PAGE] [path to vorteno]

The lists are made in a temporary folder from a fixed seed, so every run
reads the same ones. Before timing, each case's words are checked: every
printed line an entry of its list, none twice, and as many as the list has
(all 100,000 for the blank word, none for ROMA). --quick makes the large
lists 50 times smaller and runs each case once, as CTest does; it checks
and prints, and never compares with a target. With --record the table also
goes into its section of PAGE (docs/benchmarks.md); without it nothing is
written.
"""
import argparse
import os
import random
import statistics
import subprocess
import sys
import tempfile
import time

# A run leaves no bytecode of the shared module in the source tree.
sys.dont_write_bytecode = True
import benchdoc  # noqa: E402

ITALIAN = "/usr/share/dict/italian"
TIME = "/usr/bin/time"
LATIN = "abcdefghijklmnopqrstuvwxyz"
CYRILLIC = "абвгдежзийклмнопрстуфхцчшщъыьэюя"


def make_lists(folder, scale):
    """The lists, by name: words of eight letters drawn from a fixed seed."""
    draw = random.Random(27)

    def word(alphabet):
        return "".join(draw.choice(alphabet) for _ in range(8))

    def words(alphabet, count, distinct):
        if not distinct:
            return [word(alphabet) for _ in range(count)]
        seen = set()
        ordered = []
        while len(ordered) < count:
            drawn = word(alphabet)
            if drawn not in seen:
                seen.add(drawn)
                ordered.append(drawn)
        return ordered

    lists = {"distinct": words(LATIN, 100000, True),
             "latin": words(LATIN, 5000000 // scale, False),
             "cyrillic": words(CYRILLIC, 5000000 // scale, False)}
    paths = {}
    for name, lines in lists.items():
        paths[name] = os.path.join(folder, name + ".txt")
        with open(paths[name], "w", encoding="utf-8") as out:
            out.write("\n".join(lines) + "\n")
    return paths


class Case:
    def __init__(self, label, arguments, list_path, expected, seconds, megabytes=None):
        self.label = label
        self.arguments = arguments
        self.list_path = list_path
        self.expected = expected  # how many lines it prints, or None: any, each once
        self.seconds = seconds
        self.megabytes = megabytes


def cases(paths, scale):
    lines = f"{5000000 // scale:,}"
    return [
        Case("`-p -m 1 '????????'`, Italian list", ["-p", "-m", "1", "????????"], ITALIAN, None, 0.150),
        Case("`-p '????????'`, 100,000 distinct words", ["-p", "????????", "--dizionario", paths["distinct"]],
             paths["distinct"], 100000, 1.0),
        Case(f"`-p ROMA`, {lines} Latin lines", ["-p", "ROMA", "--dizionario", paths["latin"]], paths["latin"], 0,
             3.0, 200),
        Case(f"`-p ROMA`, {lines} Cyrillic lines", ["-p", "ROMA", "--dizionario", paths["cyrillic"]],
             paths["cyrillic"], 0, 3.0, 200),
    ]


def run(vorteno, case, output, report):
    """Wall seconds and peak resident megabytes of one run. GNU time starts
    it and reads its peak: a child of this Python process would count the
    pages it had before it became vorteno."""
    begin = time.perf_counter()
    finished = subprocess.run([TIME, "-f", "%M", "-o", report, vorteno] + case.arguments, stdout=output,
                              stderr=subprocess.PIPE)
    seconds = time.perf_counter() - begin
    if finished.returncode != 0:
        sys.exit(f"vorteno {' '.join(case.arguments)} failed with status {finished.returncode}: "
                 + finished.stderr.decode("utf-8", "replace"))
    with open(report, encoding="utf-8") as peak:
        return seconds, int(peak.read().split()[-1]) / 1024


def check(vorteno, case):
    """Every printed line an entry of the list, each once, as many as expected."""
    printed = subprocess.run([vorteno] + case.arguments, stdout=subprocess.PIPE, check=True).stdout
    lines = printed.decode("utf-8").splitlines()
    with open(case.list_path, encoding="utf-8", errors="replace") as listed:
        entries = {line.rstrip("\r\n \t") for line in listed}
    strangers = [line for line in lines if line not in entries]
    if strangers:
        sys.exit(f"{case.label}: printed {strangers[0]!r}, which is no entry of the list")
    if len(set(lines)) != len(lines):
        sys.exit(f"{case.label}: printed an entry twice")
    if case.expected is not None and len(lines) != case.expected:
        sys.exit(f"{case.label}: printed {len(lines)} words, not {case.expected}")
    return len(lines)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("program", nargs="?", default=os.path.join(benchdoc.ROOT, "build/release/program/vorteno"))
    parser.add_argument("--runs", type=int, default=11)
    parser.add_argument("--quick", action="store_true", help="smaller lists, one run, no targets")
    parser.add_argument("--record", metavar="PAGE", help="also write the table into its section of PAGE "
                        "(docs/benchmarks.md)")
    arguments = parser.parse_args()
    if arguments.quick and arguments.record:
        sys.exit("--quick figures are not recorded")
    if not os.path.exists(ITALIAN):
        print(f"{ITALIAN} is missing (Debian: witalian): nothing to measure")
        return
    if not os.path.exists(TIME):
        sys.exit(f"{TIME} is missing (Debian: time)")
    runs = 1 if arguments.quick else arguments.runs
    scale = 50 if arguments.quick else 1
    when = benchdoc.started()
    machine = benchdoc.machine()
    with tempfile.TemporaryDirectory(prefix="vorteno-lists-") as folder:
        paths = make_lists(folder, scale)
        measured = cases(paths, scale)
        found = {case.label: check(arguments.program, case) for case in measured}
        times = {case.label: [] for case in measured}
        memory = {case.label: [] for case in measured}
        with open(os.devnull, "wb") as output:
            # Each round runs every case once, so that a busy moment of the
            # machine falls on all of them alike.
            for _ in range(runs):
                for case in measured:
                    seconds, megabytes = run(arguments.program, case, output, os.path.join(folder, "peak"))
                    times[case.label].append(seconds)
                    memory[case.label].append(megabytes)

    rows = []
    verdicts = []
    for case in measured:
        seconds = statistics.median(times[case.label])
        megabytes = max(memory[case.label])
        rows.append([case.label, f"{found[case.label]:,}", f"{seconds * 1000:.0f} ms", f"{megabytes:.0f} MB",
                     f"{case.seconds * 1000:.0f} ms" + (f", {case.megabytes} MB" if case.megabytes else "")])
        if not arguments.quick:
            met = seconds <= case.seconds and (case.megabytes is None or megabytes <= case.megabytes)
            verdicts.append(f"- Target: {case.label} in at most {case.seconds * 1000:.0f} ms"
                            + (f" and {case.megabytes} MB" if case.megabytes else "")
                            + f": {seconds * 1000:.0f} ms, {megabytes:.0f} MB, {'met' if met else 'NOT met'}.")
    table = benchdoc.markdown_table(["case", "words", "median wall time", "peak RSS", "target"], rows)
    print(table)
    print("\n".join(verdicts))
    if arguments.record:
        details = [f"Medians of {runs} runs of each process (`--runs {runs}`), interleaved: each round runs every "
                   "case once; output to /dev/null; each started by GNU time, whose `%M` is the peak RSS, the "
                   "largest of the runs.",
                   f"{ITALIAN}: witalian; the other lists made by the script from a fixed seed, "
                   "eight letters a line."]
        body = "\n\n".join([benchdoc.provenance(when, machine, details), table, "\n".join(verdicts)])
        benchdoc.record(arguments.record, "dictionary_large_lists", body)


if __name__ == "__main__":
    main()
