// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "PeakMemory.h"
#include "ResultCollector.h"

#include <map>
#include <string>

// The figures that matter, after Google Benchmark's own lines: each workload
// against its baselines, the memory a run adds, and the targets.
struct Summary
{
    // By the name of the benchmark the memory belongs to.
    std::map<std::string, PeakMemory> memory;
    // The same for a window's second run, by the name of its benchmark.
    std::map<std::string, PeakMemory> repeatedRunMemory;

    void print(const ResultCollector &results) const;
};
