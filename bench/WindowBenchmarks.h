// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "PeakMemory.h"
#include "Workloads.h"

#include <optional>
#include <string>

// Whole runs in the real window: from a click on Calcola until the click
// returns, with the window's time slice and with events at every yield.
namespace WindowBenchmarks {

std::string sliceName(const Workload &workload);
std::string everyYieldName(const Workload &workload);

void registerAll();
// What the first run in a new window adds to the peak, and what a later one
// adds after Azzera, on the memory the list gave back.
PeakMemory peakMemoryOfOneRun(const Workload &workload);
PeakMemory peakMemoryOfRepeatedRun(const Workload &workload);
// The time of the first run in a new window; empty when it showed a wrong count.
std::optional<double> secondsOfFirstRun(const Workload &workload);

} // namespace WindowBenchmarks
