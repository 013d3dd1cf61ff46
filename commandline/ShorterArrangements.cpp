// SPDX-License-Identifier: GPL-3.0-or-later
#include "ShorterArrangements.h"

#include <cstdint>
#include <unordered_set>

namespace {

struct Arranging
{
    const std::vector<std::u16string> &characters;
    std::size_t length;
    bool excludeDuplicates;
    const std::function<void(std::u16string_view)> &visit;
    std::unordered_set<std::u16string> seen;

    void arrange(std::u16string &word, std::size_t placed, std::uint32_t used)
    {
        if (placed == length) {
            if (!excludeDuplicates || seen.insert(word).second)
                visit(word);
            return;
        }
        for (std::size_t i = 0; i < characters.size(); ++i) {
            if (used & (1u << i))
                continue;
            const std::size_t units = word.size();
            word += characters[i];
            arrange(word, placed + 1, used | (1u << i));
            word.resize(units);
        }
    }
};

} // namespace

void forEachShorterArrangement(const std::vector<std::u16string> &characters, std::size_t length,
                               bool excludeDuplicates, const std::function<void(std::u16string_view)> &visit)
{
    Arranging arranging{characters, length, excludeDuplicates, visit, {}};
    std::u16string word;
    arranging.arrange(word, 0, 0);
}
