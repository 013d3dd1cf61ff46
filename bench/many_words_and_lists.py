#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Many words in one run, a pattern, and the system's other word lists, as
whole processes: `vorteno -p -` on every entry of the Italian list of at most
eight letters and on 10,000 of them, against `an -l1` started once a word;
`vorteno -p --schema` against `vorteno -p` on MANGIARE; and `vorteno -p`'s
one-word time on the English and the French list against the Italian one.

    bench/many_words_and_lists.py [--runs N] [--record PAGE] [path to vorteno]
    bench/many_words_and_lists.py --smoke [path to vorteno]

It needs an, witalian, wamerican and wfrench, all Build-Depends: where one
is missing it names the Debian package and fails. With --record the figures
go into their section of PAGE (docs/benchmarks.md); without it nothing is
written. --smoke times nothing: on a few hundred words it checks that one
run of `vorteno -p -` answers as one process a word does, that the pattern
keeps what fits, and that each list is found by its name.
"""
import argparse
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time
import unicodedata

# A run leaves no bytecode of the shared module in the source tree.
sys.dont_write_bytecode = True
import benchdoc  # noqa: E402

LISTS = {"witalian": "/usr/share/dict/italian", "wamerican": "/usr/share/dict/american-english",
         "wfrench": "/usr/share/dict/french"}
ITALIAN = LISTS["witalian"]
# Eight letters each, with answers in their list.
ONE_WORD = {"italian": "MANGIARE", "american-english": "TRIANGLE", "french": "MANGERAI"}
PATTERN = "?A??????"
SAMPLE_SIZE = 10000
# an takes about 40 ms a word: the whole list would take half an hour.
AN_SAMPLE = 40
ENVIRONMENT = dict(os.environ, LC_ALL="C.UTF-8")


def short_entries():
    """The list's entries of at most eight characters, in its order. The
    Italian list has no combining marks, so its composed code points are
    its characters."""
    with open(ITALIAN, encoding="utf-8") as lines:
        entries = [line.rstrip("\n") for line in lines]
    return [entry for entry in entries if entry and len(unicodedata.normalize("NFC", entry)) <= 8]


def evenly(entries, count):
    """count entries spread evenly through the list, the first among them."""
    step = len(entries) / count
    return [entries[int(index * step)] for index in range(count)]


def seconds_of(command, stdin=None):
    with open(os.devnull, "wb") as sink:
        begin = time.perf_counter()
        status = subprocess.run(command, stdin=stdin or subprocess.DEVNULL, stdout=sink, stderr=subprocess.PIPE,
                                env=ENVIRONMENT)
        seconds = time.perf_counter() - begin
    if status.returncode != 0:
        sys.exit(f"FAIL: {' '.join(command)} exited with {status.returncode}: "
                 f"{status.stderr.decode(errors='replace')}")
    return seconds


def stream_seconds(vorteno, path):
    with open(path, "rb") as words:
        return seconds_of([vorteno, "-p", "-"], stdin=words)


def lines_of(command, given=None):
    done = subprocess.run(command, input=given, capture_output=True, env=ENVIRONMENT)
    if done.returncode != 0:
        sys.exit(f"FAIL: {' '.join(command)} exited with {done.returncode}: {done.stderr.decode(errors='replace')}")
    return done.stdout.decode("utf-8").splitlines()


def write_words(folder, name, words):
    path = os.path.join(folder, name)
    with open(path, "w", encoding="utf-8") as out:
        out.writelines(word + "\n" for word in words)
    return path


def medians(commands, runs):
    """Each round runs every command once, so that a busy moment of the
    machine falls on all of them alike."""
    times = {name: [] for name in commands}
    for _ in range(runs):
        for name, command in commands.items():
            times[name].append(seconds_of(command))
    return {name: statistics.median(values) for name, values in times.items()}


def smoke(vorteno, an, entries):
    words = evenly(entries, 300)
    records = lines_of([vorteno, "-p", "-"], "".join(word + "\n" for word in words).encode())
    one_by_one = [f"{word}\t{line}" for word in words for line in lines_of([vorteno, "-p", "--", word])]
    if records != one_by_one:
        sys.exit(f"FAIL: vorteno -p - on {len(words)} words answers otherwise than one process a word")
    word = ONE_WORD["italian"]
    fitting = lines_of([vorteno, "-p", "--schema", PATTERN, word])
    expected = [line for line in lines_of([vorteno, "-p", word]) if line[1:2].lower() == "a"]
    if fitting != expected or not fitting:
        sys.exit(f"FAIL: --schema {PATTERN} on {word} gives {fitting}, not {expected}")
    for name, list_word in ONE_WORD.items():
        if not lines_of([vorteno, "-p", "--lingua", name, list_word]):
            sys.exit(f"FAIL: vorteno -p --lingua {name} {list_word} finds nothing")
    an_words = lines_of([an, "-l1", "-d", ITALIAN, "mangiare"])
    if not an_words:
        sys.exit("FAIL: an finds no anagram of mangiare")
    print(f"{len(words)} words in one run answer as {len(words)} runs do ({len(records)} lines); "
          f"--schema keeps {len(fitting)} of {word}; every list found by its name")


def list_size(name):
    """The list's size and lines, as "4.0 MB, 346,205 lines"."""
    path = os.path.join(os.path.dirname(ITALIAN), name)
    with open(path, "rb") as list_file:
        data = list_file.read()
    lines = data.count(b"\n")
    return f"{len(data) / 1e6:.1f} MB, {lines:,} lines"


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("program", nargs="?", default=os.path.join(benchdoc.ROOT, "build/release/program/vorteno"))
    parser.add_argument("--runs", type=int, default=31, help="runs of each one-word command; the streams run "
                                                             "a third as often, at least 3 times")
    parser.add_argument("--smoke", action="store_true", help="no times: the answers checked on a few words")
    parser.add_argument("--record", metavar="PAGE", help="also write the figures into their section of PAGE "
                                                         "(docs/benchmarks.md)")
    arguments = parser.parse_args()
    vorteno = arguments.program

    # Debian puts games, an among them, outside a user's usual PATH.
    an = shutil.which("an", path=os.environ.get("PATH", os.defpath) + os.pathsep + "/usr/games")
    missing = [package for package, path in LISTS.items() if not os.path.isfile(path)]
    if an is None:
        missing.insert(0, "an")
    if missing:
        sys.exit(f"{sys.argv[0]}: missing Debian packages: {' '.join(missing)}")

    entries = short_entries()
    if arguments.smoke:
        return smoke(vorteno, an, entries)

    when = benchdoc.started()
    machine = benchdoc.machine()
    sample = evenly(entries, SAMPLE_SIZE)
    an_words = evenly(entries, AN_SAMPLE)
    stream_runs = max(3, arguments.runs // 3)
    with tempfile.TemporaryDirectory() as folder:
        every_path = write_words(folder, "every", entries)
        sample_path = write_words(folder, "sample", sample)
        streams = {"every": [], "sample": []}
        for _ in range(stream_runs):
            streams["every"].append(stream_seconds(vorteno, every_path))
            streams["sample"].append(stream_seconds(vorteno, sample_path))
    every = statistics.median(streams["every"])
    ten_thousand = statistics.median(streams["sample"])
    an_each = statistics.mean(seconds_of([an, "-l1", "-d", ITALIAN, word.lower()]) for word in an_words)
    an_every = an_each * len(entries)
    an_ten_thousand = an_each * SAMPLE_SIZE

    word = ONE_WORD["italian"]
    one_word = {"-p": [vorteno, "-p", word], "--schema": [vorteno, "-p", "--schema", PATTERN, word]}
    one_word.update({name: [vorteno, "-p", "--lingua", name, list_word] for name, list_word in ONE_WORD.items()})
    one_word["start"] = [vorteno, "--version"]
    timed = medians(one_word, arguments.runs)
    schema_ratio = timed["--schema"] / timed["-p"]
    list_ratios = {name: timed[name] / timed["italian"] for name in ("american-english", "french")}
    entry_counts = {line.split("\t")[0]: line.split("\t")[2] for line in lines_of([vorteno, "--lingue"])}

    rows = [
        [f"`vorteno -p -`, every entry of at most 8 letters ({len(entries):,})", f"{every:.2f} s",
         f"{an_every:.0f} s (estimated)", f"{an_every / every:.0f}x"],
        [f"`vorteno -p -`, {SAMPLE_SIZE:,} of them", f"{ten_thousand:.2f} s", f"{an_ten_thousand:.0f} s (estimated)",
         f"{an_ten_thousand / ten_thousand:.0f}x"],
    ]
    print(f"{'':<60}{'vorteno':>10}{'an -l1 a word':>22}{'ratio':>8}")
    for row in rows:
        print(f"{row[0]:<60}{row[1]:>10}{row[2]:>22}{row[3]:>8}")
    print(f"an -l1: {an_each * 1e3:.1f} ms a word, the mean of {AN_SAMPLE} words spread evenly through the list")
    print(f"\n{'one word':<50}{'median':>10}{'ratio':>22}")
    one_rows = [
        (f"`vorteno -p {word}`", timed["-p"], "1.00x"),
        (f"`vorteno -p --schema '{PATTERN}' {word}`", timed["--schema"], f"{schema_ratio:.2f}x"),
        (f"`vorteno -p --lingua italian {word}`", timed["italian"], f"{timed['italian'] / timed['-p']:.2f}x"),
    ] + [(f"`vorteno -p --lingua {name} {ONE_WORD[name]}`", timed[name], f"{list_ratios[name]:.2f}x (of italian)")
         for name in ("american-english", "french")]
    for what, seconds, quotient in one_rows:
        print(f"{what:<50}{seconds * 1e3:>8.1f} ms{quotient:>22}")

    verdicts = [
        ("every entry of at most 8 letters through `vorteno -p -` within 2 s", f"{every:.2f} s", every <= 2),
        (f"`--schema` adds at most 10 % to `-p` on {word}", f"{(schema_ratio - 1) * 100:+.1f} %", schema_ratio <= 1.10),
    ] + [(f"`--lingua {name}` within 1.5x of the Italian list's one-word time", f"{list_ratios[name]:.2f}x",
          list_ratios[name] <= 1.5) for name in ("american-english", "french")]
    print("\nTargets")
    for what, figure, met in verdicts:
        print(f"  {what}: {figure}  {'met' if met else 'MISSED'}")

    if arguments.record:
        details = [
            f"Whole processes, output to /dev/null, `LC_ALL=C.UTF-8`; the streams' medians of {stream_runs} runs, "
            f"the one-word commands' of {arguments.runs} (`--runs {arguments.runs}`), interleaved.",
            f"The {SAMPLE_SIZE:,} words and the {AN_SAMPLE} words `an` is timed on are spread evenly through the "
            "entries of at most 8 letters; `an -l1 -d LIST word` once a word is estimated as the mean of those "
            f"{AN_SAMPLE} runs times the number of words.",
            f"`vorteno --version` alone, the cost of starting the process: {timed['start'] * 1e3:.1f} ms; the rest "
            "of a one-word time is mostly opening the list, which grows with its size.",
            "Lists: " + ", ".join(f"{name} ({entry_counts.get(name, '?')} entries, {list_size(name)})" for name in ONE_WORD)
            + "; " + ", ".join(f"{package} {benchdoc.package_version(package)}" for package in LISTS)
            + f", an {benchdoc.package_version('an')}.",
        ]
        stream_table = benchdoc.markdown_table(["words", "vorteno", "`an -l1` once a word", "an / vorteno"], rows)
        one_table = benchdoc.markdown_table(["one word", "median", "ratio"],
                                            [[what, f"{seconds * 1e3:.1f} ms", quotient]
                                             for what, seconds, quotient in one_rows])
        body = "\n\n".join([
            benchdoc.provenance(when, machine, details),
            stream_table,
            f"`an -l1`: {an_each * 1e3:.1f} ms a word.",
            one_table,
            "\n".join(f"- Target: {what}: {figure}, {'met' if met else 'MISSED'}." for what, figure, met in verdicts),
        ])
        benchdoc.record(arguments.record, "many_words_and_lists", body)


if __name__ == "__main__":
    main()
