// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The least that listing every arrangement can cost: the standard library's
// permutation order over an index array, every word written into one buffer,
// nothing looked up. Returns the number of words written.
std::int32_t writeEveryPermutation(const std::vector<std::u16string> &characters, std::u16string &buffer);
