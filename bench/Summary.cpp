// SPDX-License-Identifier: GPL-3.0-or-later
#include "Summary.h"

#include "ColdRuns.h"
#include "DictionaryBenchmarks.h"
#include "EngineBenchmarks.h"
#include "WindowBenchmarks.h"

#include <cstdio>

namespace {

constexpr double Megabyte = 1e6;

std::string milliseconds(std::optional<double> seconds)
{
    char text[32] = "-";
    if (seconds)
        std::snprintf(text, sizeof text, "%.3f ms", *seconds * 1e3);
    return text;
}

// For the times too short to show in milliseconds.
std::string microseconds(std::optional<double> seconds)
{
    char text[32] = "-";
    if (seconds)
        std::snprintf(text, sizeof text, "%.1f us", *seconds * 1e6);
    return text;
}

std::optional<double> ratio(std::optional<double> numerator, std::optional<double> denominator)
{
    if (!numerator || !denominator || *denominator <= 0)
        return std::nullopt;
    return *numerator / *denominator;
}

std::string times(std::optional<double> value)
{
    char text[32] = "-";
    if (value)
        std::snprintf(text, sizeof text, "%.1fx", *value);
    return text;
}

std::string megabytes(std::optional<std::int64_t> bytes)
{
    char text[32] = "-";
    if (bytes)
        std::snprintf(text, sizeof text, "%.2f MB", static_cast<double>(*bytes) / Megabyte);
    return text;
}

const char *verdict(bool met)
{
    return met ? "met" : "MISSED";
}

void printTarget(const std::string &what, const std::string &figure, std::optional<bool> met)
{
    std::printf("  %-62s %14s  %s\n", what.c_str(), figure.c_str(), met ? verdict(*met) : "not measured");
}

} // namespace

void Summary::print(const ResultCollector &results) const
{
    using namespace EngineBenchmarks;
    using namespace WindowBenchmarks;

    const auto memoryOf = [this](const std::string &name) -> const PeakMemory * {
        const auto found = memory.find(name);
        return found == memory.end() ? nullptr : &found->second;
    };
    const auto heap = [&](const std::string &name) -> std::optional<std::int64_t> {
        if (const PeakMemory *peak = memoryOf(name))
            return peak->heapBytes;
        return std::nullopt;
    };
    const auto resident = [&](const std::string &name) -> std::optional<std::int64_t> {
        if (const PeakMemory *peak = memoryOf(name))
            return peak->residentBytes;
        return std::nullopt;
    };

    std::printf("\nEngine, one whole run with a yield that does nothing (median when repeated)\n");
    std::printf("%-18s %12s %14s %12s %12s %12s %11s %11s\n", "workload", "ours", "linear scan", "ours faster",
                "floor", "ours/floor", "peak heap", "peak RSS");
    for (const Workload &workload : EngineWorkloads) {
        const auto ours = results.seconds(engineName(workload));
        const auto linear = results.seconds(linearScanName(workload));
        const auto floor = results.seconds(floorName(workload));
        std::printf("%-18s %12s %14s %12s %12s %12s %11s %11s\n", workload.name().c_str(),
                    milliseconds(ours).c_str(), milliseconds(linear).c_str(), times(ratio(linear, ours)).c_str(),
                    milliseconds(floor).c_str(), times(ratio(ours, floor)).c_str(),
                    megabytes(heap(engineName(workload))).c_str(),
                    megabytes(resident(engineName(workload))).c_str());
    }

    const auto repeatedHeap = [&](const std::string &name) -> std::optional<std::int64_t> {
        const auto found = repeatedRunMemory.find(name);
        if (found == repeatedRunMemory.end())
            return std::nullopt;
        return found->second.heapBytes;
    };

    std::printf("\nWindow, from the click on Calcola until it returns (median when repeated)\n");
    std::printf("%-24s %12s %10s %14s %10s %12s %11s %11s %11s\n", "workload", "time slice", "/engine",
                "every yield", "/engine", "slice gain", "peak heap", "peak RSS", "2nd run");
    for (const Workload &workload : WindowWorkloads) {
        const auto engine = results.seconds(engineName(workload));
        const auto slice = results.seconds(sliceName(workload));
        const auto everyYield = results.seconds(everyYieldName(workload));
        std::printf("%-24s %12s %10s %14s %10s %12s %11s %11s %11s\n", workload.name().c_str(),
                    milliseconds(slice).c_str(), times(ratio(slice, engine)).c_str(),
                    milliseconds(everyYield).c_str(), times(ratio(everyYield, engine)).c_str(),
                    times(ratio(everyYield, slice)).c_str(), megabytes(heap(sliceName(workload))).c_str(),
                    megabytes(resident(sliceName(workload))).c_str(),
                    megabytes(repeatedHeap(sliceName(workload))).c_str());
    }
    std::printf("  (peak heap and peak RSS: what the first run in a new window adds to the process's peak;\n"
                "   2nd run: the heap a later run adds after Azzera; 1 MB = 10^6 bytes)\n");

    const Workload &eight = EngineWorkloads.front();
    const std::string windowRun = sliceName(WindowWorkloads.front());
    const std::string coldBenchmarks[] = {engineName(eight), windowRun};
    std::printf("\nFirst run in a fresh process against repeated runs (medians)\n");
    std::printf("%-30s %12s %12s %10s\n", "benchmark", "repeated", "cold", "cold/rep.");
    for (const std::string &name : coldBenchmarks) {
        const auto repeated = results.seconds(name);
        const auto cold = results.seconds(ColdRuns::coldName(name));
        std::printf("%-30s %12s %12s %10s\n", name.c_str(), milliseconds(repeated).c_str(),
                    milliseconds(cold).c_str(), times(ratio(cold, repeated)).c_str());
    }

    const auto ours = results.seconds(engineName(eight));
    const auto linearToOurs = ratio(results.seconds(linearScanName(eight)), ours);
    const auto slice = results.seconds(sliceName(eight));
    const auto everyYield = results.seconds(everyYieldName(eight));
    const auto heapPeak = heap(engineName(eight));
    const auto residentPeak = resident(engineName(eight));
    const auto windowHeapPeak = heap(sliceName(eight));
    const auto windowRepeatedHeapPeak = repeatedHeap(sliceName(eight));
    const auto under = [](std::optional<double> value, double limit) -> std::optional<bool> {
        if (!value)
            return std::nullopt;
        return *value < limit;
    };
    const auto atMost = [](std::optional<double> value, double limit) -> std::optional<bool> {
        if (!value)
            return std::nullopt;
        return *value <= limit;
    };
    const auto bytes = [](std::optional<std::int64_t> value) -> std::optional<double> {
        if (!value)
            return std::nullopt;
        return static_cast<double>(*value);
    };

    std::printf("\nTargets, %s\n", eight.name().c_str());
    for (const Workload &workload : EngineWorkloads) {
        if (!workload.excludesDuplicates)
            continue;
        const auto oursToFloor = ratio(results.seconds(engineName(workload)), results.seconds(floorName(workload)));
        printTarget("engine on " + workload.name() + " within 1.5x the floor", times(oursToFloor),
                    atMost(oursToFloor, 1.5));
    }
    printTarget("engine at least 600x faster than the linear scan", times(linearToOurs),
                linearToOurs ? std::optional<bool>(*linearToOurs >= 600) : std::nullopt);
    // The target is the window's: the engine alone has no idle moment before
    // its first run in which to take its memory, and its figure above shows
    // what fresh pages cost it.
    const auto coldToRepeated = ratio(results.seconds(ColdRuns::coldName(windowRun)), results.seconds(windowRun));
    printTarget("first window run in a fresh process within 1.5x a repeated one", times(coldToRepeated),
                atMost(coldToRepeated, 1.5));
    printTarget("engine run adds under 4 MB to the peak heap", megabytes(heapPeak),
                under(bytes(heapPeak), 4 * Megabyte));
    printTarget("engine run adds under 4 MB to the peak resident set", megabytes(residentPeak),
                under(bytes(residentPeak), 4 * Megabyte));
    printTarget("first window run adds at most 1.5 MB to the peak heap", megabytes(windowHeapPeak),
                atMost(bytes(windowHeapPeak), 1.5 * Megabyte));
    printTarget("later window run adds at most 1.5 MB to the peak heap", megabytes(windowRepeatedHeapPeak),
                atMost(bytes(windowRepeatedHeapPeak), 1.5 * Megabyte));
    printTarget("window run with events at every yield under 100 ms", milliseconds(everyYield),
                under(everyYield, 0.100));
    printTarget("window run with the time slice under 25 ms", milliseconds(slice), under(slice, 0.025));
    std::printf("  (against Python's permutations: bench/compare_peers.py)\n");

    const Workload &costliest = WindowWorkloads.back();
    const auto costliestSlice = results.seconds(sliceName(costliest));
    const auto costliestHeap = heap(sliceName(costliest));
    std::printf("\nTargets, %s (the costliest text the window accepts)\n", costliest.name().c_str());
    printTarget("window run under 100 ms", milliseconds(costliestSlice), under(costliestSlice, 0.100));
    printTarget("window run adds under 16 MB to the peak heap", megabytes(costliestHeap),
                costliestHeap ? std::optional<bool>(*costliestHeap < 16 * Megabyte) : std::nullopt);

    const std::string load = DictionaryBenchmarks::loadName();
    const std::string whole = DictionaryBenchmarks::wordsName(DictionaryBenchmarks::Word);
    const std::string blanks = DictionaryBenchmarks::wordsName(DictionaryBenchmarks::WordWithBlanks);
    const auto loadTime = results.seconds(load);
    const auto wordsTime = results.seconds(whole);
    const auto blanksTime = results.seconds(blanks);
    const auto loadHeap = heap(load);
    std::printf("\nDictionary, /usr/share/dict/italian (median when repeated)\n");
    std::printf("%-30s %12s %11s %11s\n", "benchmark", "time", "peak heap", "peak RSS");
    std::printf("%-30s %12s %11s %11s\n", load.c_str(), milliseconds(loadTime).c_str(), megabytes(loadHeap).c_str(),
                megabytes(resident(load)).c_str());
    for (const std::string &name : {whole, blanks})
        std::printf("%-30s %12s\n", name.c_str(), microseconds(results.seconds(name)).c_str());
    std::printf("  (load: DictionaryFile::open on the list, read whole into memory and indexed;\n"
                "   words: wordsAmong on the loaded list; %s's blanks take %s the time of %s)\n",
                DictionaryBenchmarks::WordWithBlanks, times(ratio(blanksTime, wordsTime)).c_str(),
                DictionaryBenchmarks::Word);

    std::printf("\nTargets, the dictionary\n");
    printTarget("list loaded in at most 25 ms", milliseconds(loadTime), atMost(loadTime, 0.025));
    printTarget("load adds at most 6 MB to the peak heap", megabytes(loadHeap),
                atMost(bytes(loadHeap), 6 * Megabyte));
    for (const char *word : {DictionaryBenchmarks::Word, DictionaryBenchmarks::WordWithBlanks}) {
        const auto found = results.seconds(DictionaryBenchmarks::wordsName(word));
        printTarget(std::string("words of ") + word + " found in at most 2 ms", microseconds(found),
                    atMost(found, 0.002));
    }
    std::printf("  (the whole command line against an, grep and Python: bench/dictionary_vs_anagram_tools.py)\n");
}
