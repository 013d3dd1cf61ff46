#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""vorteno --frasi against Debian's an on the Italian list: the same phrases,
as sets of entries, on 300 words of 3 to 8 letters sampled from the list and
on 30 phrases of 9 to 16 letters made of its words, at most 3 words each.

    tests/phrases_against_an.py [--words N] [--phrases N] [--seed N] path/to/vorteno

It prints every difference and fails on any: there is none on this list
(an is given the letters alone). It needs an and witalian, which are among
the Build-Depends: without them it fails.
"""
import argparse
import concurrent.futures
import os
import random
import subprocess
import sys
import unicodedata

LIST = "/usr/share/dict/italian"
AN = "/usr/games/an"
ENVIRONMENT = dict(os.environ, LC_ALL="C.UTF-8")


def letters(text):
    """The letters a to z as both tools compare them."""
    bare = unicodedata.normalize("NFD", text.casefold())
    return "".join(c for c in bare if "a" <= c <= "z")


def phrases(command):
    done = subprocess.run(command, capture_output=True, env=ENVIRONMENT, check=False)
    if done.returncode != 0:
        sys.exit(f"{command[0]} exited with {done.returncode}: {done.stderr.decode(errors='replace')}")
    return {tuple(sorted(line.split(" "))) for line in done.stdout.decode().splitlines() if line}


def compare(vorteno, text, most_words):
    limit = [] if most_words is None else ["-l", str(most_words)]
    ours = phrases([vorteno, "--frasi", *limit, "--", text])
    theirs = phrases([AN, *limit, "-d", LIST, letters(text)])
    return text, ours - theirs, theirs - ours, len(ours)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--words", type=int, default=300)
    parser.add_argument("--phrases", type=int, default=30)
    # scripts/stress.sh gives each round a seed of its own.
    parser.add_argument("--seed", type=int, default=int(os.environ.get("VORTENO_TEST_SEED", 28)))
    parser.add_argument("vorteno")
    arguments = parser.parse_args()
    for needed in (LIST, AN):
        if not os.path.exists(needed):
            sys.exit(f"FAIL: {needed} is missing (packages witalian and an)")

    with open(LIST, encoding="utf-8") as list_file:
        entries = [line.strip() for line in list_file if line.strip()]
    print(f"seed {arguments.seed} (--seed {arguments.seed} runs this again)")
    sample = random.Random(arguments.seed)
    words = sample.sample([e for e in entries if 3 <= len(letters(e)) <= 8], arguments.words)
    made = []
    while len(made) < arguments.phrases:
        count = sample.choice([2, 3])
        text = " ".join(sample.choice(entries) for _ in range(count))
        if 9 <= len(letters(text)) <= 16:
            made.append(text)
    cases = [(word, None) for word in words] + [(text, 3) for text in made]

    failures = 0
    total = 0
    with concurrent.futures.ThreadPoolExecutor(max_workers=os.cpu_count() or 2) as pool:
        for text, only_ours, only_an, count in pool.map(lambda case: compare(arguments.vorteno, *case), cases):
            total += count
            for phrase in sorted(only_ours):
                print(f"{text}: only vorteno: {' '.join(phrase)}")
                failures += 1
            for phrase in sorted(only_an):
                print(f"{text}: only an: {' '.join(phrase)}")
                failures += 1
    print(f"{len(words)} words and {len(made)} phrases, {total} phrases of vorteno's, {failures} differences")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
