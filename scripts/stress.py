#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Runs the CTest suites of one or more build trees ROUNDS times side by
side, on every core, while busy loops keep every core busy too: timing
races show up here within minutes, where a quiet run lets them pass.

    scripts/stress.py ROUNDS BUILD_DIR... [--jobs N] [--load N] [--nice N]
                      [--tests REGEX] [--exclude REGEX] [--exclude-labels REGEX]

Each round takes a new seed (VORTENO_TEST_SEED, which the seeded suites
use) and prints it. A suite fails the stress when it fails, times out, or
skips a row. Every failure's output is printed and kept in
BUILD_DIR/stress/. scripts/stress.sh is the usual way in.
"""
import argparse
import json
import os
import random
import re
import resource
import signal
import subprocess
import sys
import threading
import time
from concurrent.futures import ThreadPoolExecutor

# What a suite prints for a row it skipped: Qt Test, Python's unittest.
SKIPPED = re.compile(r"^SKIP   :|^OK \(.*skipped=|^FAILED \(.*skipped=|\.\.\. skipped", re.MULTILINE)


def say(text):
    print(f"stress: {text}", flush=True)


def listed_tests(build, tests, exclude, exclude_labels):
    """The suites CTest would run in build, as commands to run here."""
    command = ["ctest", "--show-only=json-v1", "--test-dir", build]
    if exclude_labels:
        command += ["-LE", exclude_labels]
    if tests:
        command += ["-R", tests]
    if exclude:
        command += ["-E", exclude]
    listing = json.loads(subprocess.run(command, check=True, stdout=subprocess.PIPE, text=True).stdout)
    suites = []
    for test in listing["tests"]:
        properties = {p["name"]: p["value"] for p in test.get("properties", [])}
        if "command" not in test or properties.get("DISABLED"):
            continue
        suites.append({
            "name": test["name"],
            "build": build,
            "command": test["command"],
            "directory": properties.get("WORKING_DIRECTORY", build),
            "environment": properties.get("ENVIRONMENT", []),
            "modification": properties.get("ENVIRONMENT_MODIFICATION", []),
            "timeout": float(properties.get("TIMEOUT", 1500)),
            "skip_status": properties.get("SKIP_RETURN_CODE"),
        })
    return suites


def environment_for(suite, seed):
    environment = dict(os.environ)
    for entry in suite["environment"]:
        name, _, value = entry.partition("=")
        environment[name] = value
    # CTest's operations, as far as the suites use them.
    for entry in suite["modification"]:
        name, _, rest = entry.partition("=")
        operation, _, value = rest.partition(":")
        if operation == "set":
            environment[name] = value
        elif operation in ("unset", "reset"):
            environment.pop(name, None)
        elif operation == "string_append":
            environment[name] = environment.get(name, "") + value
        elif operation == "string_prepend":
            environment[name] = value + environment.get(name, "")
        else:
            raise SystemExit(f"stress: {suite['name']}: ENVIRONMENT_MODIFICATION {operation} not handled here")
    environment["VORTENO_TEST_SEED"] = str(seed)
    return environment


class Stress:
    def __init__(self, arguments):
        self.arguments = arguments
        self.lock = threading.Lock()
        self.running = set()
        self.failures = []
        self.done = 0
        self.stopping = False
        self.left = {}  # suites of a round not yet ended
        self.started = time.monotonic()

    def run_one(self, round_number, seed, suite):
        if self.stopping:
            return
        started = time.monotonic()
        process = subprocess.Popen(suite["command"], cwd=suite["directory"], env=environment_for(suite, seed),
                                   stdin=subprocess.DEVNULL, stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
                                   start_new_session=True)
        with self.lock:
            self.running.add(process)
        try:
            output, _ = process.communicate(timeout=suite["timeout"])
            status = process.returncode
        except subprocess.TimeoutExpired:
            os.killpg(process.pid, signal.SIGKILL)
            output, _ = process.communicate()
            status = None
        finally:
            with self.lock:
                self.running.discard(process)
        seconds = time.monotonic() - started
        text = output.decode("utf-8", "replace")
        if status is None:
            why = f"timed out after {suite['timeout']:g} s"
        elif suite["skip_status"] is not None and status == int(suite["skip_status"]):
            why = "skipped"
        elif status != 0:
            why = f"failed with status {status}"
        elif SKIPPED.search(text):
            why = "skipped a row"
        else:
            why = None
        with self.lock:
            self.done += 1
            self.left[round_number] -= 1
            if not self.left[round_number]:
                say(f"round {round_number} ended, {time.monotonic() - self.started:.0f} s in; "
                    f"{len(self.failures) + (why is not None)} failed so far")
            if why is None:
                return
            where = f"round {round_number} (seed {seed}), {os.path.basename(suite['build'])} {suite['name']}"
            self.failures.append(f"{where}: {why}")
            logs = os.path.join(suite["build"], "stress")
            os.makedirs(logs, exist_ok=True)
            log = os.path.join(logs, f"round-{round_number}-{suite['name']}.log")
            with open(log, "w", encoding="utf-8") as file:
                file.write(text)
            lines = text.splitlines()
            shown = lines[-150:]
            print(f"\n===== {where}: {why} in {seconds:.1f} s (whole output: {log})", flush=True)
            if len(lines) > len(shown):
                print(f"[... {len(lines) - len(shown)} lines before these]")
            print("\n".join(shown), flush=True)

    def stop_running(self):
        self.stopping = True
        with self.lock:
            for process in self.running:
                try:
                    os.killpg(process.pid, signal.SIGKILL)
                except ProcessLookupError:
                    pass


def main():
    parser = argparse.ArgumentParser(description="the suites, ROUNDS times side by side, on busy cores")
    parser.add_argument("rounds", type=int)
    parser.add_argument("builds", nargs="+", metavar="BUILD_DIR")
    cores = len(os.sched_getaffinity(0))
    parser.add_argument("--jobs", type=int, default=cores, help=f"suites side by side (default {cores}, the cores)")
    parser.add_argument("--load", type=int, default=cores, help=f"busy loops (default {cores}, one per core)")
    parser.add_argument("--nice", type=int, default=10,
                        help="the loops' nice level (default 10: they take a share of every core, "
                             "and the suites still go on; 0 for a harder load)")
    parser.add_argument("--tests", help="only the suites whose names match (CTest's -R)")
    parser.add_argument("--exclude", help="not the suites whose names match (CTest's -E)")
    parser.add_argument("--exclude-labels", default="package|bench",
                        help="labels left out (CTest's -LE; default: the package checks and the benchmarks)")
    arguments = parser.parse_args()
    if arguments.rounds < 1 or arguments.jobs < 1 or arguments.load < 0:
        parser.error("ROUNDS and --jobs must be at least 1, --load at least 0")

    suites = []
    for build in arguments.builds:
        found = listed_tests(os.path.abspath(build), arguments.tests, arguments.exclude, arguments.exclude_labels)
        if not found:
            raise SystemExit(f"stress: no suites in {build}")
        suites += found
    seeds = [random.SystemRandom().randrange(1, 2**31) for _ in range(arguments.rounds)]
    say(f"{arguments.rounds} rounds of {len(suites)} suites ({', '.join(arguments.builds)}), "
        f"{arguments.jobs} side by side, {arguments.load} busy loops at nice {arguments.nice}")
    for number, seed in enumerate(seeds, 1):
        say(f"round {number}: VORTENO_TEST_SEED={seed}")

    stress = Stress(arguments)
    stress.left = {number: len(suites) for number in range(1, arguments.rounds + 1)}
    loops = []
    started = time.monotonic()
    try:
        for _ in range(arguments.load):
            loops.append(subprocess.Popen(["nice", "-n", str(arguments.nice), "sh", "-c", "while :; do :; done"],
                                          stdin=subprocess.DEVNULL))
        # Round after round in one queue: the rounds overlap, and every
        # suite meets other rounds of itself.
        with ThreadPoolExecutor(arguments.jobs) as pool:
            work = [pool.submit(stress.run_one, number, seed, suite)
                    for number, seed in enumerate(seeds, 1) for suite in suites]
            for item in work:
                item.result()
        suites_cpu = resource.getrusage(resource.RUSAGE_CHILDREN)
    except KeyboardInterrupt:
        stress.stop_running()
        raise
    finally:
        for loop in loops:
            loop.kill()
        for loop in loops:
            loop.wait()
    elapsed = time.monotonic() - started
    total = resource.getrusage(resource.RUSAGE_CHILDREN)
    suites_seconds = suites_cpu.ru_utime + suites_cpu.ru_stime
    load_seconds = total.ru_utime + total.ru_stime - suites_seconds
    say(f"{stress.done} suite runs in {elapsed:.0f} s: the suites took {suites_seconds:.0f} CPU-s, "
        f"the busy loops {load_seconds:.0f} CPU-s")
    if stress.failures:
        say(f"{len(stress.failures)} failed:")
        for failure in stress.failures:
            print(f"  {failure}")
        return 1
    say(f"all {stress.done} passed")
    return 0


if __name__ == "__main__":
    sys.exit(main())
