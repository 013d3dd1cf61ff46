// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "WordStore.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// What the window keeps of the current or the last run.
struct RunState
{
    // The text being permuted, one user-perceived character per element, so
    // that a surrogate pair or a combining mark is never torn apart.
    std::vector<std::u16string> strWord;
    std::unique_ptr<WordStore> rsWords;
    std::int32_t lngFound = 0;
    std::int32_t lngTotal = 0;
};
