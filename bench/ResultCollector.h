// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <benchmark/benchmark.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

// Prints the runs as usual and keeps each benchmark's time for the summary.
class ResultCollector : public benchmark::ConsoleReporter
{
public:
    using ConsoleReporter::ConsoleReporter;

    void ReportRuns(const std::vector<Run> &runs) override;

    // Seconds per run: the median when repeated. Empty when it did not run.
    std::optional<double> seconds(const std::string &name) const;

    bool isEmpty() const { return m_repetitions.empty() && m_medians.empty(); }

    // The benchmarks that stopped with an error, such as a wrong result.
    const std::vector<std::string> &failures() const { return m_failures; }

private:
    std::map<std::string, std::vector<double>> m_repetitions;
    std::map<std::string, double> m_medians;
    std::vector<std::string> m_failures;
};
