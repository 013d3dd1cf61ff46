// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "PhraseSearch.h"

#include <string_view>

class LineWriter;

// The phrases as lines, their words parted by one blank, written as they
// are found: a reader sees the first ones while the search goes on, and
// one that leaves ("| head") ends it at the next write. False when a write
// failed. Each line starts with prefix ("MANGIARE\t" when several are asked).
bool writePhrases(PhraseSearch &search, LineWriter &out, std::u16string_view prefix = {});
