// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

// The first design, kept as a baseline: the engine's generator over a store
// whose lookup compares the word with every stored one, from the first.
class LinearScanPermutations
{
public:
    struct Result
    {
        std::int32_t found = 0;
        std::int32_t total = 0;
    };

    // The yield is called where the engine calls it; a baseline run never
    // stops early, so its answer is ignored.
    LinearScanPermutations(std::vector<std::u16string> characters, bool excludesDuplicates,
                           std::function<bool()> yield);

    Result run();

private:
    class Store
    {
    public:
        void reserve(std::size_t words, std::size_t unitsPerWord);
        bool isEmpty() const { return m_ends.empty(); }
        bool contains(std::u16string_view word) const;
        void append(std::u16string_view word);

    private:
        std::u16string m_text;
        std::vector<std::uint32_t> m_ends;
    };

    void permute(std::uint8_t prefixLength, std::size_t prefixUnits);
    bool isFree(std::uint8_t position, std::uint8_t prefixLength) const;
    void handleCompleteWord();

    std::vector<std::u16string> m_characters;
    bool m_excludesDuplicates;
    std::function<bool()> m_yield;
    std::vector<std::uint8_t> m_used; // 1-based positions, element 0 unused
    std::u16string m_word;
    Store m_store;
    Result m_result;
};
