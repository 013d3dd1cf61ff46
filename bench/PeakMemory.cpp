// SPDX-License-Identifier: GPL-3.0-or-later
#include "PeakMemory.h"

#include "HeapCounter.h"

#include <fstream>
#include <string>

#include <malloc.h>

namespace {

// A "VmRSS:" or "VmHWM:" line of /proc/self/status, in bytes.
std::optional<std::int64_t> statusBytes(const std::string &field)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind(field + ':', 0) == 0)
            return std::stoll(line.substr(field.size() + 1)) * 1024;
    }
    return std::nullopt;
}

bool resetResidentHighWaterMark()
{
    std::ofstream clearRefs("/proc/self/clear_refs");
    clearRefs << "5";
    clearRefs.flush();
    return clearRefs.good();
}

} // namespace

PeakMemory measurePeakMemory(const std::function<void()> &call)
{
    // Free heap pages go back to the kernel first; otherwise the call could
    // reuse pages that are already resident and seem to cost nothing.
    malloc_trim(0);
    const bool watchesResident = resetResidentHighWaterMark();
    const std::optional<std::int64_t> residentBefore = statusBytes("VmRSS");

    HeapCounter::beginPeak();
    call();

    PeakMemory peak;
    peak.heapBytes = HeapCounter::peakSinceBegin();
    const std::optional<std::int64_t> highWaterMark = statusBytes("VmHWM");
    if (watchesResident && residentBefore && highWaterMark)
        peak.residentBytes = *highWaterMark - *residentBefore;
    return peak;
}
