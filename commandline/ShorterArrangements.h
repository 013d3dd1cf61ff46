// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

// The arrangements of `length` of the characters (fewer than all of them),
// in the order of their positions as the list's are, each word once when
// duplicates are excluded; handed over one by one.
void forEachShorterArrangement(const std::vector<std::u16string> &characters, std::size_t length,
                               bool excludeDuplicates, const std::function<void(std::u16string_view)> &visit);
