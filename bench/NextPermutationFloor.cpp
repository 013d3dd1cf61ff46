// SPDX-License-Identifier: GPL-3.0-or-later
#include "NextPermutationFloor.h"

#include "Permutations.h"

#include <algorithm>
#include <numeric>

std::int32_t writeEveryPermutation(const std::vector<std::u16string> &characters, std::u16string &buffer)
{
    std::size_t units = 0;
    for (const auto &character : characters)
        units += character.size();
    buffer.clear();
    buffer.reserve(static_cast<std::size_t>(permutationCount(characters.size())) * units);

    std::vector<std::uint8_t> positions(characters.size());
    std::iota(positions.begin(), positions.end(), std::uint8_t{0});
    std::int32_t words = 0;
    do {
        for (std::uint8_t position : positions)
            buffer += characters[position];
        ++words;
    } while (std::next_permutation(positions.begin(), positions.end()));
    return words;
}
