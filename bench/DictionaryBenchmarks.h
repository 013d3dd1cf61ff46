// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "PeakMemory.h"

#include <string>

// The Italian word list (witalian): opening it as the command line does,
// and the words among an eight-letter run's arrangements, with and without
// blanks. Left out where the list is not installed.
namespace DictionaryBenchmarks {

std::string loadName();
// The words among the arrangements of one of these two.
std::string wordsName(const std::string &word);
inline constexpr const char *Word = "MANGIARE";
inline constexpr const char *WordWithBlanks = "MANGIA??";

// Says so, and registers nothing, where the list is missing.
void registerAll();
PeakMemory peakMemoryOfLoad();

} // namespace DictionaryBenchmarks
