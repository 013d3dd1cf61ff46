// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "PeakMemory.h"
#include "Workloads.h"

#include <optional>
#include <string>

// The engine against the first design's linear-scan store and against the
// floor, on the same workloads in the same process.
namespace EngineBenchmarks {

std::string engineName(const Workload &workload);
std::string linearScanName(const Workload &workload);
std::string floorName(const Workload &workload);

void registerAll();
PeakMemory peakMemoryOfOneRun(const Workload &workload);
// The time of a run on memory no run has used; empty when it found the wrong words.
std::optional<double> secondsOfFirstRun(const Workload &workload);

} // namespace EngineBenchmarks
