#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Records every section of docs/benchmarks.md in one run, one script after
# another, from build/release (built with -DVORTENO_BENCHMARKS=ON); each
# section names this run, so the page says which figures were measured
# together. Takes half an hour or so on a quiet machine.
#
#   bash bench/record_all.sh
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."

page=docs/benchmarks.md
VORTENO_BENCH_RUN=$(date -u '+%Y-%m-%d %H:%M UTC')
export VORTENO_BENCH_RUN

bench/record_vorteno_bench.py --record "$page"
bench/compare_peers.py --record "$page"
bench/commandline_vs_python.py --record "$page"
bench/dictionary_vs_anagram_tools.py --runs 3 --record "$page"
bench/dictionary_large_lists.py --runs 5 --record "$page"
bench/phrases_vs_anagram_tools.py --runs 5 --record "$page"
bench/many_words_and_lists.py --record "$page"
# It reads the X server with python3-xlib, which Debian's own Python has.
/usr/bin/python3 bench/startup/startup_benchmark.py --record "$page"
