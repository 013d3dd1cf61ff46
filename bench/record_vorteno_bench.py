#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Runs vorteno_bench in full and prints what it prints: Google Benchmark's
lines, then its own summary against the baselines (the linear scan, the
std::next_permutation floor, the first run in a fresh process) and the
peak memory of a run.

    bench/record_vorteno_bench.py [--repetitions N] [--record PAGE] [path to vorteno_bench]

With --record the summary, and the list menu's two times, also go into
their section of PAGE (docs/benchmarks.md); without it nothing is written.
"""
import argparse
import json
import os
import subprocess
import sys
import tempfile

# A run leaves no bytecode of the shared module in the source tree.
sys.dont_write_bytecode = True
import benchdoc  # noqa: E402

SUMMARY_START = "\nEngine, one whole run"


def run(bench, repetitions, quick, out):
    command = [bench, f"--benchmark_repetitions={repetitions}", "--benchmark_report_aggregates_only=true",
               f"--benchmark_out={out}", "--benchmark_out_format=json", "--benchmark_color=false"]
    if quick:
        command.append("--benchmark_min_time=0.001")
    environment = dict(os.environ)
    environment.setdefault("QT_QPA_PLATFORM", "offscreen")
    finished = subprocess.run(command, stdout=subprocess.PIPE, text=True, env=environment)
    sys.stdout.write(finished.stdout)
    if finished.returncode != 0:
        sys.exit(f"{bench} failed with status {finished.returncode}")
    return finished.stdout


def list_menu_medians(out):
    with open(out, encoding="utf-8") as report:
        benchmarks = json.load(report)["benchmarks"]
    medians = {}
    for entry in benchmarks:
        if not entry["run_name"].startswith("list_menu/"):
            continue
        if entry.get("run_type") == "aggregate" and entry.get("aggregate_name") != "median":
            continue
        medians[entry["run_name"]] = (entry["real_time"], entry["time_unit"])
    return medians


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("bench", nargs="?", default=os.path.join(benchdoc.ROOT, "build/release/bench/vorteno_bench"))
    parser.add_argument("--repetitions", type=int, default=5)
    parser.add_argument("--quick", action="store_true", help="one short measurement of each, to check the script")
    parser.add_argument("--record", metavar="PAGE", help="also write the summary into its section of PAGE "
                                                         "(docs/benchmarks.md)")
    arguments = parser.parse_args()
    if arguments.record and arguments.quick:
        parser.error("--quick figures are a check of the script, not worth recording")

    when = benchdoc.started()
    machine = benchdoc.machine()
    with tempfile.TemporaryDirectory() as directory:
        out = os.path.join(directory, "bench.json")
        printed = run(arguments.bench, arguments.repetitions, arguments.quick, out)
        menu = list_menu_medians(out)

    if not arguments.record:
        return
    start = printed.find(SUMMARY_START)
    if start < 0:
        sys.exit(f"{arguments.bench} printed no summary")
    summary = printed[start:].strip("\n")
    menu_lines = [f"- `{name}`: {time:.2f} {unit}" for name, (time, unit) in sorted(menu.items())]
    details = [f"Medians of {arguments.repetitions} repetitions (`--benchmark_repetitions={arguments.repetitions}"
               " --benchmark_report_aggregates_only=true`); the first runs in a fresh process are each"
               " the median of five starts."]
    body = "\n\n".join([
        benchdoc.provenance(when, machine, details),
        "```text\n" + summary + "\n```",
        "The list's menu on an eight-character run's 40,320 words (\"Copia tutto\" to the clipboard,"
        " \"Salva elenco…\" to a file):\n\n" + "\n".join(menu_lines),
    ])
    benchdoc.record(arguments.record, "vorteno_bench", body)


if __name__ == "__main__":
    main()
