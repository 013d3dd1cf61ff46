// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "PeakMemory.h"
#include "Workloads.h"

#include <string>

// Whole runs in the real window: from a click on Calcola until the click
// returns, with the window's time slice and with events at every yield.
namespace WindowBenchmarks {

std::string sliceName(const Workload &workload);
std::string everyYieldName(const Workload &workload);

void registerAll();
PeakMemory peakMemoryOfOneRun(const Workload &workload);

} // namespace WindowBenchmarks
