// SPDX-License-Identifier: GPL-3.0-or-later
#include "ColdRuns.h"
#include "DictionaryBenchmarks.h"
#include "DictionaryDialogBenchmarks.h"
#include "EngineBenchmarks.h"
#include "ListMenuBenchmarks.h"
#include "ResultCollector.h"
#include "Summary.h"
#include "WindowBenchmarks.h"

#include <QApplication>
#include <QSettings>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string_view>

#include <unistd.h>

namespace {

// Google Benchmark applies --benchmark_color to its own reporter only.
bool wantsColour(int argc, char *argv[])
{
    constexpr std::string_view flag = "--benchmark_color=";
    std::string_view value = "auto";
    for (int i = 1; i < argc; ++i) {
        if (std::string_view(argv[i]).substr(0, flag.size()) == flag)
            value = std::string_view(argv[i]).substr(flag.size());
    }
    if (value == "true" || value == "yes" || value == "1")
        return true;
    if (value == "false" || value == "no" || value == "0")
        return false;
    const char *terminal = std::getenv("TERM");
    return isatty(STDOUT_FILENO) && terminal != nullptr && std::strcmp(terminal, "dumb") != 0;
}

} // namespace

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (const std::optional<int> status = ColdRuns::runIfAsked(argc, argv))
        return *status;

    const bool colour = wantsColour(argc, argv);
    benchmark::Initialize(&argc, argv);
    QApplication app(argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    // What the window remembers (the save folder, the word list) is the
    // benchmark's own: the user's choices never change what is measured,
    // and the saves measured never change the user's.
    const QTemporaryDir settings;
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, settings.path());

    EngineBenchmarks::registerAll();
    WindowBenchmarks::registerAll();
    ListMenuBenchmarks::registerAll();
    DictionaryBenchmarks::registerAll();
    DictionaryDialogBenchmarks::registerAll();
    ColdRuns::registerAll();
    ResultCollector results(colour ? benchmark::ConsoleReporter::OO_ColorTabular
                                   : benchmark::ConsoleReporter::OO_Tabular);
    benchmark::RunSpecifiedBenchmarks(&results);

    // Memory is measured apart from the timed runs, once for each workload
    // whose time was measured.
    Summary summary;
    for (const Workload &workload : EngineWorkloads) {
        if (results.seconds(EngineBenchmarks::engineName(workload)))
            summary.memory[EngineBenchmarks::engineName(workload)] = EngineBenchmarks::peakMemoryOfOneRun(workload);
    }
    for (const Workload &workload : WindowWorkloads) {
        if (results.seconds(WindowBenchmarks::sliceName(workload))) {
            summary.memory[WindowBenchmarks::sliceName(workload)] = WindowBenchmarks::peakMemoryOfOneRun(workload);
            summary.repeatedRunMemory[WindowBenchmarks::sliceName(workload)] =
                WindowBenchmarks::peakMemoryOfRepeatedRun(workload);
        }
    }
    if (results.seconds(DictionaryBenchmarks::loadName()))
        summary.memory[DictionaryBenchmarks::loadName()] = DictionaryBenchmarks::peakMemoryOfLoad();
    if (!results.isEmpty())
        summary.print(results);
    DictionaryDialogBenchmarks::printTarget(results);

    benchmark::Shutdown();
    for (const std::string &failure : results.failures())
        std::fprintf(stderr, "failed: %s\n", failure.c_str());
    return results.failures().empty() ? 0 : 1;
}
