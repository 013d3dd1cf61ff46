// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>

// Bytes held in the C heap by the whole process, C++ and Qt alike, counted by
// wrapping malloc and free in this executable.
namespace HeapCounter {

// Starts watching for a new peak from what is held now.
void beginPeak();
// The highest number of bytes held since beginPeak(), above what was held then.
std::int64_t peakSinceBegin();

} // namespace HeapCounter
