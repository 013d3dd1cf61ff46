// SPDX-License-Identifier: GPL-3.0-or-later
#include "ResultCollector.h"

#include <algorithm>

void ResultCollector::ReportRuns(const std::vector<Run> &runs)
{
    ConsoleReporter::ReportRuns(runs);
    for (const Run &run : runs) {
        if (run.error_occurred) {
            m_failures.push_back(run.benchmark_name() + ": " + run.error_message);
            continue;
        }
        const double seconds = run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(run.time_unit);
        const std::string &name = run.run_name.function_name;
        if (run.run_type == Run::RT_Iteration)
            m_repetitions[name].push_back(seconds);
        else if (run.aggregate_name == "median")
            m_medians[name] = seconds;
    }
}

std::optional<double> ResultCollector::seconds(const std::string &name) const
{
    if (const auto median = m_medians.find(name); median != m_medians.end())
        return median->second;
    const auto repetitions = m_repetitions.find(name);
    if (repetitions == m_repetitions.end())
        return std::nullopt;
    std::vector<double> times = repetitions->second;
    const auto middle = times.begin() + static_cast<std::ptrdiff_t>(times.size() / 2);
    std::nth_element(times.begin(), middle, times.end());
    return *middle;
}
