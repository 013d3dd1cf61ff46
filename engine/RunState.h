// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "WordStore.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// What the window keeps of the current or the last run: the generator's
// state, under the original program's names, which the generator and the
// window use. Everything else reads it by the names below it.
struct RunState
{
    // The text being permuted, one user-perceived character per element, so
    // that a surrogate pair or a combining mark is never torn apart.
    std::vector<std::u16string> strWord;
    std::unique_ptr<WordStore> rsWords;
    std::int32_t lngFound = 0;
    std::int32_t lngTotal = 0;

    const std::vector<std::u16string> &characters() const { return strWord; }
    // None before the first run and after the window's unload.
    WordStore *store() { return rsWords.get(); }
    const WordStore *store() const { return rsWords.get(); }
    std::int32_t wordsStored() const { return lngFound; }
    std::int32_t wordsProduced() const { return lngTotal; }
};
