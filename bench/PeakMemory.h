// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <functional>
#include <optional>

// What one call adds to the process's peak memory, seen two ways.
struct PeakMemory
{
    // Peak of the bytes held in the heap during the call, above the start.
    std::int64_t heapBytes = 0;
    // Peak resident set during the call, above the resident set at its
    // start; empty where the kernel cannot reset the high-water mark.
    std::optional<std::int64_t> residentBytes;
};

PeakMemory measurePeakMemory(const std::function<void()> &call);
