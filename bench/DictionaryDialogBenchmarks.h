// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ResultCollector.h"

#include <string>

// "Parole del dizionario…" opened on an eight-letter run's 40,320 words,
// from the entry to the dialog's first frame: with the system's Italian
// list already read, as it is after the window's first idle moment, and
// asked for before that moment, when the dialog reads the list itself.
// Left out where the list is not installed.
namespace DictionaryDialogBenchmarks {

std::string openName(bool listRead);

void registerAll();
// The target's line, after the summary.
void printTarget(const ResultCollector &results);

} // namespace DictionaryDialogBenchmarks
