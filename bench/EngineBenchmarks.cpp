// SPDX-License-Identifier: GPL-3.0-or-later
#include "EngineBenchmarks.h"

#include "LinearScanPermutations.h"
#include "NextPermutationFloor.h"
#include "Permutations.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>

namespace {

// A whole run as the window starts it, with a yield that does nothing, and
// its words handed over as the window's list takes them.
std::int32_t runEngine(const Workload &workload)
{
    RunState state;
    const bool excludes = workload.excludesDuplicates;
    runPermutations(state, workload.characters(), {[excludes] { return excludes; }, [] { return true; }});
    const WordRecords words = state.store()->takeWords();
    benchmark::DoNotOptimize(words[0].data());
    state.store()->close();
    return state.wordsStored();
}

void checkFound(benchmark::State &state, std::int32_t found, std::int32_t expected)
{
    if (found != expected)
        state.SkipWithError(("found " + std::to_string(found) + " words, not " + std::to_string(expected)).c_str());
}

void measureEngine(benchmark::State &state, const Workload &workload)
{
    std::int32_t found = 0;
    for (auto _ : state)
        found = runEngine(workload);
    checkFound(state, found, workload.expectedFound());
}

void measureLinearScan(benchmark::State &state, const Workload &workload)
{
    std::int32_t found = 0;
    for (auto _ : state) {
        LinearScanPermutations permutations(workload.characters(), workload.excludesDuplicates, [] { return true; });
        found = permutations.run().found;
        benchmark::DoNotOptimize(found);
    }
    checkFound(state, found, workload.expectedFound());
}

void measureFloor(benchmark::State &state, const Workload &workload)
{
    const std::vector<std::u16string> characters = workload.characters();
    std::u16string buffer;
    std::int32_t written = 0;
    for (auto _ : state) {
        written = writeEveryPermutation(characters, buffer);
        benchmark::DoNotOptimize(buffer.data());
        benchmark::ClobberMemory();
        std::u16string().swap(buffer); // each pass allocates, as a run does
    }
    checkFound(state, written, permutationCount(characters.size()));
}

} // namespace

std::string EngineBenchmarks::engineName(const Workload &workload)
{
    return "engine/" + workload.name();
}

std::string EngineBenchmarks::linearScanName(const Workload &workload)
{
    return "linear_scan/" + workload.name();
}

std::string EngineBenchmarks::floorName(const Workload &workload)
{
    return std::string("floor/") + workload.text;
}

void EngineBenchmarks::registerAll()
{
    std::vector<std::string> floors;
    for (const Workload &workload : EngineWorkloads) {
        benchmark::RegisterBenchmark(engineName(workload).c_str(), measureEngine, workload)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
        benchmark::RegisterBenchmark(linearScanName(workload).c_str(), measureLinearScan, workload)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
        // The floor does not look words up, so one text needs it once.
        if (std::find(floors.begin(), floors.end(), floorName(workload)) == floors.end()) {
            floors.push_back(floorName(workload));
            benchmark::RegisterBenchmark(floorName(workload).c_str(), measureFloor, workload)
                ->Unit(benchmark::kMillisecond)
                ->UseRealTime();
        }
    }
}

std::optional<double> EngineBenchmarks::secondsOfFirstRun(const Workload &workload)
{
    const auto start = std::chrono::steady_clock::now();
    const std::int32_t found = runEngine(workload);
    const std::chrono::duration<double> seconds = std::chrono::steady_clock::now() - start;
    if (found != workload.expectedFound())
        return std::nullopt;
    return seconds.count();
}

PeakMemory EngineBenchmarks::peakMemoryOfOneRun(const Workload &workload)
{
    return measurePeakMemory([&] { runEngine(workload); });
}
