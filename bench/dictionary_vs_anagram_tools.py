#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""The whole process `vorteno --elenco --parole WORD > /dev/null` against what
a user would run instead on the same Italian list: `an -l1`, Vorteno's list
of arrangements filtered by grep, and a Python one-liner with itertools, side
by side in one run, on five words of 5 to 8 letters and the same with blanks
(`?`): the median wall time of each, the runs of all of them interleaved,
after printing every word a tool finds that Vorteno does not, and the other
way round.

    bench/dictionary_vs_anagram_tools.py [--runs N] [--record PAGE] [path to vorteno]
    bench/dictionary_vs_anagram_tools.py --smoke [path to vorteno]

It needs an and witalian (/usr/share/dict/italian), both Build-Depends:
where one is missing it names the Debian package and fails. With --record the table and the
differences also go into their section of PAGE (docs/benchmarks.md); without
it nothing is written. --smoke times nothing: on one word and the same with
a blank, each tool but the case-blind grep runs once, and it fails where a
tool finds a word that vorteno does not, or an other words than vorteno.
"""
import argparse
import os
import shutil
import statistics
import subprocess
import sys
import time

# A run leaves no bytecode of the shared module in the source tree.
sys.dont_write_bytecode = True
import benchdoc  # noqa: E402

LIST = "/usr/share/dict/italian"
# Real words, and each with one or two letters blank.
WORDS = ["PORTA", "CITTA", "PIETRA", "PADRONE", "MANGIARE"]
WITH_BLANKS = ["POR?A", "CITT?", "PI?TRA", "PADRO?E", "MANGIA??"]
# The targets compare these two, and the tools on the first.
WHOLE, BLANKS = "MANGIARE", "MANGIA??"
# Short enough for grep's patterns to cost little.
SMOKE = ["PORTA", "POR?A"]

# The arrangements of the word's letters, lower case, that are in a set of
# the list's lines, lower case, each blank filled with every letter a to z
# in turn; it prints the list's own spellings, in the list's order.
ONE_LINER = (
    "import itertools,string,sys; w=sys.argv[1].lower(); "
    "L=open(sys.argv[2],encoding='utf-8').read().splitlines(); S={l.lower() for l in L}; "
    "F={''.join(p) for f in itertools.combinations_with_replacement(string.ascii_lowercase,w.count('?')) "
    "for p in itertools.permutations(w.replace('?','')+''.join(f))}&S; "
    "sys.stdout.writelines(l+'\\n' for l in L if l.lower() in F)")

# grep's -i and its "." need a UTF-8 locale to take "à" as one letter.
ENVIRONMENT = dict(os.environ, LC_ALL="C.UTF-8")


class Tool:
    """One column: how it is started on a word, and how its lines read as
    the list's spellings."""

    def __init__(self, column, heading, stages, spellings=None, takes_blanks=True):
        self.column = column
        self.heading = heading
        self.stages = stages  # word -> the commands of a pipeline
        self.spellings = spellings or (lambda lines: set(lines))
        self.takes_blanks = takes_blanks


def tools(vorteno, an, python):
    """vorteno's --elenco refuses "?": the grep pipelines give it "." instead
    and hand its arrangements to grep as patterns on the list."""
    by_case = {}
    with open(LIST, encoding="utf-8") as lines:
        for line in lines:
            by_case.setdefault(line.rstrip("\n").lower(), set()).add(line.rstrip("\n"))

    def as_spelt(lines):
        return {spelling for line in lines for spelling in by_case.get(line.lower(), ())}

    def grep(word, ignore_case):
        if "?" not in word:
            return [[vorteno, "--elenco", word], ["grep", "-iFxf" if ignore_case else "-Fxf", LIST]]
        return [[vorteno, "--elenco", word.replace("?", ".")], ["grep", "-ixf" if ignore_case else "-xf", "-", LIST]]

    return [
        Tool("vorteno", "`vorteno --elenco --parole`", lambda w: [[vorteno, "--elenco", "--parole", w]]),
        Tool("an", "`an -l1`", lambda w: [[an, "-l1", "-d", LIST, w]], takes_blanks=False),
        Tool("grep", "`vorteno --elenco word \\| grep -Fxf`", lambda w: grep(w.lower(), False)),
        Tool("grep -i", "`vorteno --elenco WORD \\| grep -iFxf`", lambda w: grep(w, True), as_spelt),
        Tool("python3", "`python3 -c` (itertools)", lambda w: [[python, "-c", ONE_LINER, w, LIST]]),
    ]


def start(stages, output):
    """A pipeline started as a shell starts it, without the shell."""
    processes = []
    for index, command in enumerate(stages):
        last = index == len(stages) - 1
        processes.append(subprocess.Popen(command, stdin=processes[-1].stdout if processes else subprocess.DEVNULL,
                                          stdout=output if last else subprocess.PIPE, env=ENVIRONMENT))
        if len(processes) > 1:
            processes[-2].stdout.close()  # so that the writer sees its reader end
    return processes


def finish(stages, processes):
    for command, process in zip(stages, processes):
        status = process.wait()
        # grep's 1 says only that no line matched.
        if status != 0 and not (command[0] == "grep" and status == 1):
            sys.exit(f"{' '.join(command)} failed with status {status}")


def lines_of(stages):
    processes = start(stages, subprocess.PIPE)
    printed = processes[-1].communicate()[0]
    finish(stages, processes)
    return printed.decode("utf-8").splitlines()


def seconds_of(stages):
    begin = time.perf_counter()
    processes = start(stages, subprocess.DEVNULL)
    finish(stages, processes)
    return time.perf_counter() - begin


def differences(columns, words, printed):
    """Every word a tool finds beside vorteno's, as (word, tool, only vorteno's, only the tool's)."""
    found = []
    for word in words:
        ours = set(printed[word])
        for tool in columns[1:]:
            if "?" in word and not tool.takes_blanks:
                continue
            theirs = tool.spellings(lines_of(tool.stages(word)))
            if ours != theirs:
                found.append((word, tool.column, sorted(ours - theirs), sorted(theirs - ours)))
    return found


def described(word, tool, missing, extra):
    parts = []
    if missing:
        parts.append(f"{tool} misses {', '.join(missing)}")
    if extra:
        parts.append(f"{tool} also finds {', '.join(extra)}")
    return f"{word}: " + "; ".join(parts)


def measure(columns, words, vorteno, runs):
    """Medians by (word, column): each round runs every command once, so that
    a busy moment of the machine falls on all of them alike."""
    times = {}
    for _ in range(runs):
        times.setdefault(("", "start"), []).append(seconds_of([[vorteno, "--version"]]))
        for word in words:
            for tool in columns:
                if "?" not in word or tool.takes_blanks:
                    times.setdefault((word, tool.column), []).append(seconds_of(tool.stages(word)))
    return {key: statistics.median(values) for key, values in times.items()}


def milliseconds(seconds):
    return "-" if seconds is None else f"{seconds * 1e3:.1f} ms"


def ratio(numerator, denominator):
    if numerator is None or denominator is None or denominator <= 0:
        return "-"
    return f"{numerator / denominator:.1f}x"


def version(command):
    try:
        return subprocess.run(command, capture_output=True, text=True, env=ENVIRONMENT).stdout.splitlines()[0]
    except (OSError, IndexError):
        return "unknown"


def smoke(columns):
    """The other tools miss accented and capitalised spellings by design;
    none may find a word that vorteno does not, and an finds the same. The
    case-blind grep, about 2 s of CPU a run with the whole list as its
    patterns, is left to the timed runs."""
    columns = [tool for tool in columns if tool.column != "grep -i"]
    printed = {word: lines_of(columns[0].stages(word)) for word in SMOKE}
    wrong = []
    for word, tool, missing, extra in differences(columns, SMOKE, printed):
        print("  " + described(word, tool, missing, extra))
        if extra or (tool == "an" and missing):
            wrong.append(described(word, tool, missing, extra))
    if not all(printed.values()):
        wrong.append(f"vorteno finds no word in {', '.join(word for word in SMOKE if not printed[word])}")
    if wrong:
        sys.exit("wrong words: " + "; ".join(wrong))
    print(f"{', '.join(f'{word}: {len(printed[word])} words' for word in SMOKE)}; no tool finds a word that vorteno misses")


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("program", nargs="?", default=os.path.join(benchdoc.ROOT, "build/release/program/vorteno"))
    parser.add_argument("--runs", type=int, default=11)
    parser.add_argument("--smoke", action="store_true", help="no times: every tool once on two words, "
                                                               "failing where one finds what vorteno does not")
    parser.add_argument("--record", metavar="PAGE", help="also write the table into its section of PAGE "
                                                         "(docs/benchmarks.md)")
    arguments = parser.parse_args()

    # Debian puts games, an among them, outside a user's usual PATH.
    an = shutil.which("an", path=os.environ.get("PATH", os.defpath) + os.pathsep + "/usr/games")
    missing = [package for package, found in (("an", an is not None), ("witalian", os.path.isfile(LIST)))
               if not found]
    if missing:
        sys.exit(f"{sys.argv[0]}: missing Debian packages: {' '.join(missing)} (an, and {LIST})")
    python = "/usr/bin/python3" if os.path.isfile("/usr/bin/python3") else sys.executable

    columns = tools(arguments.program, an, python)
    if arguments.smoke:
        return smoke(columns)

    when = benchdoc.started()
    machine = benchdoc.machine()
    words = WORDS + WITH_BLANKS

    printed = {word: lines_of(columns[0].stages(word)) for word in words}
    found = differences(columns, words, printed)
    print("Words that a tool finds and vorteno does not, or the other way round:")
    for difference in found:
        print("  " + described(*difference))
    if not found:
        print("  none")

    medians = measure(columns, words, arguments.program, arguments.runs)
    ours = {word: medians[(word, "vorteno")] for word in words}
    counts = {word: len(printed[word]) for word in words}
    others = columns[1:]
    print(f"\n{'word':<10}{'words':>6}" + "".join(f"{tool.column:>12}" for tool in columns)
          + "".join(f"{tool.column + '/v.':>13}" for tool in others))
    rows = []
    for word in words:
        cells = [medians.get((word, tool.column)) for tool in columns]
        quotients = [ratio(medians.get((word, tool.column)), ours[word]) for tool in others]
        rows.append((word, cells, quotients))
        print(f"{word:<10}{counts[word]:>6}" + "".join(f"{milliseconds(c):>12}" for c in cells)
              + "".join(f"{q:>13}" for q in quotients))
    start_only = medians[("", "start")]
    print(f"(medians of {arguments.runs} runs, interleaved; `vorteno --version` alone: {milliseconds(start_only)};\n"
          " an has no blank, so no figure on the words with ?; grep gets vorteno's arrangements with . for ?\n"
          " as patterns; a ratio above 1x: vorteno is that many times faster)")

    whole = ours[WHOLE]
    targets = [
        (f"`vorteno --elenco --parole {WHOLE}` at least 2x faster than `an -l1`",
         medians[(WHOLE, "an")] / whole, 2),
        (f"`vorteno --elenco --parole {WHOLE}` at least 5x faster than `vorteno --elenco | grep -Fxf`",
         medians[(WHOLE, "grep")] / whole, 5),
        (f"`vorteno --elenco --parole {WHOLE}` at least 5x faster than `vorteno --elenco | grep -iFxf`",
         medians[(WHOLE, "grep -i")] / whole, 5),
    ]
    blanks_to_whole = ours[BLANKS] / whole
    verdicts = [(what, f"{value:.1f}x", "met" if value >= factor else "MISSED") for what, value, factor in targets]
    verdicts.append((f"`{BLANKS}` within 2x of `{WHOLE}`, both with --parole", f"{blanks_to_whole:.2f}x",
                     "met" if blanks_to_whole <= 2 else "MISSED"))
    print("\nTargets")
    for what, figure, verdict in verdicts:
        print(f"  {what}: {figure}  {verdict}")

    if arguments.record:
        header = ["word", "words"] + [tool.heading for tool in columns] + [
            f"{tool.column} / vorteno" for tool in others]
        table = benchdoc.markdown_table(
            header, [[f"`{word}`", str(counts[word])] + [milliseconds(c) for c in cells] + quotients
                     for word, cells, quotients in rows])
        details = [
            f"Medians of {arguments.runs} runs of each process (`--runs {arguments.runs}`), interleaved: each round "
            "runs every command once; output to /dev/null; pipelines started without a shell; `LC_ALL=C.UTF-8`.",
            f"{LIST}: witalian {benchdoc.package_version('witalian')}; an {benchdoc.package_version('an')}; "
            f"{version(['grep', '--version'])}; the one-liner on {version([python, '--version'])} (`{python}`).",
            f"`vorteno --version` alone, the cost of starting the process: {start_only * 1e3:.1f} ms.",
        ]
        listed = "\n".join(f"- {described(*difference)}" for difference in found) or "- none"
        an_found = [difference for difference in found if difference[1] == "an"]
        closing = ("Words found by one and not the other, per word, against `vorteno --elenco --parole`"
                   f" ({'none with `an`' if not an_found else str(len(an_found)) + ' with `an`'}):\n\n" + listed)
        body = "\n\n".join([
            benchdoc.provenance(when, machine, details),
            table,
            "\n".join(f"- Target: {what}: {figure}, {verdict}." for what, figure, verdict in verdicts),
            closing,
        ])
        benchdoc.record(arguments.record, "dictionary_vs_anagram_tools", body)


if __name__ == "__main__":
    main()
