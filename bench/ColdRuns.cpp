// SPDX-License-Identifier: GPL-3.0-or-later
#include "ColdRuns.h"

#include "EngineBenchmarks.h"
#include "WindowBenchmarks.h"

#include <QApplication>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string_view>
#include <vector>

namespace {

constexpr std::string_view Flag = "--cold_run=";
// Each start of the program costs far more than the run it times.
constexpr std::size_t RunsPerMeasurement = 5;

struct ColdRun
{
    std::string benchmark;
    bool needsWindows;
    std::function<std::optional<double>()> secondsOfFirstRun;
};

const std::vector<ColdRun> &coldRuns()
{
    static const std::vector<ColdRun> runs{
        {EngineBenchmarks::engineName(EngineWorkloads.front()), false,
         [] { return EngineBenchmarks::secondsOfFirstRun(EngineWorkloads.front()); }},
        {WindowBenchmarks::sliceName(WindowWorkloads.front()), true,
         [] { return WindowBenchmarks::secondsOfFirstRun(WindowWorkloads.front()); }},
    };
    return runs;
}

// This program started anew for one run; empty when that run failed.
std::optional<double> secondsInFreshProcess(const std::string &benchmark)
{
    // The shell's own /proc/self/exe would be the shell.
    const std::string program = std::filesystem::read_symlink("/proc/self/exe").string();
    const std::string command = "'" + program + "' " + std::string(Flag) + benchmark;
    FILE *child = popen(command.c_str(), "r");
    if (child == nullptr)
        return std::nullopt;
    double seconds = 0;
    const bool read = std::fscanf(child, "%lf", &seconds) == 1;
    const bool succeeded = pclose(child) == 0;
    if (!read || !succeeded)
        return std::nullopt;
    return seconds;
}

// The median of a few fresh processes: on a busy machine one start in
// several takes twice as long as the others, and a mean of a few would
// move with each of them. The repeated runs average hundreds of runs, so
// theirs barely do.
void measureColdRun(benchmark::State &state, const std::string &benchmark)
{
    for (auto _ : state) {
        std::vector<double> seconds;
        for (std::size_t run = 0; run < RunsPerMeasurement; ++run) {
            const std::optional<double> runSeconds = secondsInFreshProcess(benchmark);
            if (!runSeconds) {
                state.SkipWithError("the run in a fresh process failed or found the wrong words");
                return;
            }
            seconds.push_back(*runSeconds);
        }
        const auto median = seconds.begin() + RunsPerMeasurement / 2;
        std::nth_element(seconds.begin(), median, seconds.end());
        state.SetIterationTime(*median);
    }
}

} // namespace

std::string ColdRuns::coldName(const std::string &benchmark)
{
    return benchmark + "/cold";
}

std::optional<int> ColdRuns::runIfAsked(int argc, char *argv[])
{
    if (argc != 2 || std::string_view(argv[1]).substr(0, Flag.size()) != Flag)
        return std::nullopt;
    const std::string_view benchmark = std::string_view(argv[1]).substr(Flag.size());
    for (const ColdRun &run : coldRuns()) {
        if (run.benchmark != benchmark)
            continue;
        std::optional<QApplication> app;
        if (run.needsWindows)
            app.emplace(argc, argv);
        const std::optional<double> seconds = run.secondsOfFirstRun();
        if (!seconds)
            return 1;
        std::printf("%.9f\n", *seconds);
        return 0;
    }
    std::fprintf(stderr, "no first run to measure for %s\n", argv[1]);
    return 2;
}

void ColdRuns::registerAll()
{
    for (const ColdRun &run : coldRuns()) {
        benchmark::RegisterBenchmark(coldName(run.benchmark).c_str(), measureColdRun, run.benchmark)
            ->Unit(benchmark::kMillisecond)
            ->UseManualTime()
            ->Iterations(1);
    }
}
