#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""The whole process `vorteno --frasi WORD > /dev/null` against Debian's two
anagram tools on the same Italian list, `an -d LIST WORD` and
`wordplay WORD -f LIST`, on ROMA, MANGIARE, PADRONE, TRAMONTI and
"fratelli d'italia" (that one with at most 3 words: `-l 3`, `-d3`): the
median wall time of each, the runs of all of them interleaved; then how soon
the first phrase of a 24-letter input reaches a pipe, and the peak memory of
every vorteno run.

    bench/phrases_vs_anagram_tools.py [--runs N] [--record PAGE] [path to vorteno]

It needs an, wordplay and witalian, which are among the Build-Depends:
without them it fails. With --record the figures go into their section of
PAGE (docs/benchmarks.md); without it nothing is written.
"""
import argparse
import os
import statistics
import subprocess
import sys
import time

# A run leaves no bytecode of the shared module in the source tree.
sys.dont_write_bytecode = True
import benchdoc  # noqa: E402

LIST = "/usr/share/dict/italian"
AN = "/usr/games/an"
WORDPLAY = "/usr/games/wordplay"
# (what vorteno is given, the letters the others are given, at most so many words)
INPUTS = [("ROMA", "roma", None), ("MANGIARE", "mangiare", None), ("PADRONE", "padrone", None),
          ("TRAMONTI", "tramonti", None), ("fratelli d'italia", "fratelliditalia", 3)]
# A name and what it is, as people split them: 24 letters.
LONGEST = "Giuseppe Verdi compositore"
# Enough phrases of it for the memory to show what a long answer costs.
LONG_ANSWER = 200000
ENVIRONMENT = dict(os.environ, LC_ALL="C.UTF-8")


def commands(vorteno, text, letters, most):
    return {
        "vorteno": [vorteno, "--frasi"] + ([] if most is None else ["-l", str(most)]) + [text],
        "an": [AN] + ([] if most is None else ["-l", str(most)]) + ["-d", LIST, letters],
        "wordplay": [WORDPLAY, letters, "-s"] + ([] if most is None else [f"-d{most}"]) + ["-f", LIST],
    }


def run(command):
    """Wall seconds and peak resident kilobytes of one whole process."""
    with open(os.devnull, "wb") as sink:
        begin = time.perf_counter()
        process = subprocess.Popen(command, stdout=sink, stderr=subprocess.PIPE, env=ENVIRONMENT)
        _, status, usage = os.wait4(process.pid, 0)
        seconds = time.perf_counter() - begin
        process.returncode = os.waitstatus_to_exitcode(status)
        errors = process.stderr.read()
        process.stderr.close()
    if process.returncode != 0:
        sys.exit(f"FAIL: {' '.join(command)} exited with {process.returncode}: {errors.decode(errors='replace')}")
    return seconds, usage.ru_maxrss


def first_phrase(vorteno):
    """Seconds from the start until the first line of LONGEST's phrases is
    read from a pipe; the program is then stopped."""
    begin = time.perf_counter()
    process = subprocess.Popen([vorteno, "--frasi", LONGEST], stdout=subprocess.PIPE, env=ENVIRONMENT)
    line = process.stdout.readline()
    seconds = time.perf_counter() - begin
    process.kill()
    process.wait()
    process.stdout.close()
    if not line:
        sys.exit(f"FAIL: no phrase of {LONGEST!r}")
    return seconds


def count(command):
    done = subprocess.run(command, capture_output=True, env=ENVIRONMENT, check=True)
    return len([line for line in done.stdout.splitlines() if line.strip()])


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("program", nargs="?", default=os.path.join(benchdoc.ROOT, "build/release/program/vorteno"))
    parser.add_argument("--runs", type=int, default=21)
    parser.add_argument("--long-answer", type=int, default=LONG_ANSWER, metavar="N",
                        help=f"phrases of the long answer whose memory is measured ({LONG_ANSWER:,})")
    parser.add_argument("--record", metavar="PAGE", help="also write the figures into their section of PAGE "
                                                         "(docs/benchmarks.md)")
    arguments = parser.parse_args()
    for needed in (LIST, AN, WORDPLAY):
        if not os.path.exists(needed):
            sys.exit(f"FAIL: {needed} is missing (Debian: witalian, an, wordplay)")

    when = benchdoc.started()
    machine = benchdoc.machine()
    vorteno = arguments.program
    phrases = {text: {tool: count(command) for tool, command in commands(vorteno, text, letters, most).items()}
               for text, letters, most in INPUTS}
    times = {}
    peaks = []
    firsts = []
    long_answer = [vorteno, "--frasi", "--numero", str(arguments.long_answer), LONGEST]
    for _ in range(arguments.runs):
        for text, letters, most in INPUTS:
            for tool, command in commands(vorteno, text, letters, most).items():
                seconds, peak = run(command)
                times.setdefault((text, tool), []).append(seconds)
                if tool == "vorteno":
                    peaks.append(peak)
        firsts.append(first_phrase(vorteno))
        times.setdefault(("", "start"), []).append(run([vorteno, "--version"])[0])
    # The long answer once: it takes seconds, and only its memory counts.
    peaks.append(run(long_answer)[1])

    median = {key: statistics.median(values) for key, values in times.items()}
    first = statistics.median(firsts)
    start_only = median[("", "start")]
    peak = max(peaks) / 1024
    rows = []
    verdicts = []
    for text, _, most in INPUTS:
        ours = median[(text, "vorteno")]
        quotients = {tool: median[(text, tool)] / ours for tool in ("an", "wordplay")}
        shown = f"`{text}`" + ("" if most is None else f", at most {most} words")
        found = phrases[text]
        rows.append([shown, f"{found['vorteno']:,}", f"{found['an']:,}", f"{found['wordplay']:,}",
                     f"{ours * 1e3:.1f} ms", f"{median[(text, 'an')] * 1e3:.1f} ms",
                     f"{median[(text, 'wordplay')] * 1e3:.1f} ms", f"{quotients['an']:.1f}x",
                     f"{quotients['wordplay']:.1f}x"])
        verdicts.append((f"{shown}: at least 10x faster than an", f"{quotients['an']:.2f}x", quotients["an"] >= 10))
        verdicts.append((f"{shown}: at least 5x faster than wordplay", f"{quotients['wordplay']:.2f}x",
                         quotients["wordplay"] >= 5))
    verdicts.append((f"the first phrase of `{LONGEST}` (24 letters) in a pipe within 50 ms", f"{first * 1e3:.1f} ms",
                     first <= 0.050))
    verdicts.append(("peak memory of every vorteno run at most 32 MB", f"{peak:.1f} MB", peak <= 32))

    header = ["input", "phrases (vorteno)", "(an)", "(wordplay)", "`vorteno --frasi`", "`an -d`", "`wordplay -f`",
              "an / vorteno", "wordplay / vorteno"]
    table = benchdoc.markdown_table(header, rows)
    lines = "\n".join(f"- Target: {what}: {figure}, {'met' if met else 'MISSED'}." for what, figure, met in verdicts)
    print(table)
    print(lines)
    print(f"(`vorteno --version` alone, the cost of starting the process: {start_only * 1e3:.1f} ms)")
    if arguments.record:
        details = [
            f"Medians of {arguments.runs} runs of each process (`--runs {arguments.runs}`), interleaved: each round "
            "runs every command once; output to /dev/null; `LC_ALL=C.UTF-8`.",
            f"{LIST}: witalian {benchdoc.package_version('witalian')}; an {benchdoc.package_version('an')}; "
            f"wordplay {benchdoc.package_version('wordplay')}.",
            f"The first phrase: from the start of `vorteno --frasi '{LONGEST}'` until its first line is read from a "
            f"pipe, median of {arguments.runs}. The peak: the largest resident size of every vorteno run above and of "
            f"one that writes {arguments.long_answer:,} phrases of it (`--long-answer`).",
            "wordplay leaves out every entry with an accent or an apostrophe, hence fewer phrases.",
            f"`vorteno --version` alone, the cost of starting the process: {start_only * 1e3:.1f} ms, in the same "
            "rounds.",
        ]
        body = "\n\n".join([benchdoc.provenance(when, machine, details), table, lines])
        benchdoc.record(arguments.record, "phrases_vs_anagram_tools", body)
    # It measures; the page says what was met.
    return 0


if __name__ == "__main__":
    sys.exit(main())
