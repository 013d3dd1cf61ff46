// SPDX-License-Identifier: GPL-3.0-or-later
#include "LinearScanPermutations.h"

#include "Permutations.h"

void LinearScanPermutations::Store::reserve(std::size_t words, std::size_t unitsPerWord)
{
    m_text.reserve(words * unitsPerWord);
    m_ends.reserve(words);
}

bool LinearScanPermutations::Store::contains(std::u16string_view word) const
{
    const std::u16string_view text(m_text);
    std::uint32_t begin = 0;
    for (std::uint32_t end : m_ends) {
        if (text.substr(begin, end - begin) == word)
            return true;
        begin = end;
    }
    return false;
}

void LinearScanPermutations::Store::append(std::u16string_view word)
{
    m_text.append(word);
    m_ends.push_back(static_cast<std::uint32_t>(m_text.size()));
}

LinearScanPermutations::LinearScanPermutations(std::vector<std::u16string> characters, bool excludesDuplicates,
                                               std::function<bool()> yield)
    : m_characters(std::move(characters))
    , m_excludesDuplicates(excludesDuplicates)
    , m_yield(std::move(yield))
    , m_used(m_characters.size(), 0)
{
}

LinearScanPermutations::Result LinearScanPermutations::run()
{
    std::size_t units = 0;
    for (const auto &character : m_characters)
        units += character.size();
    m_word.reserve(units);
    m_store.reserve(static_cast<std::size_t>(permutationCount(m_characters.size())), units);
    permute(0, 0);
    return m_result;
}

bool LinearScanPermutations::isFree(std::uint8_t position, std::uint8_t prefixLength) const
{
    for (std::uint8_t place = 1; place <= prefixLength; ++place) {
        if (m_used[place] == position)
            return false;
    }
    return true;
}

void LinearScanPermutations::permute(std::uint8_t prefixLength, std::size_t prefixUnits)
{
    const auto n = static_cast<std::uint8_t>(m_characters.size());
    for (std::uint8_t i = 1; i <= n; ++i) {
        if (!isFree(i, prefixLength))
            continue;
        m_word.resize(prefixUnits);
        m_word += m_characters[i - 1];
        const auto length = static_cast<std::uint8_t>(prefixLength + 1);
        if (length == n) {
            handleCompleteWord();
        } else {
            m_used[length] = i;
            permute(length, m_word.size());
        }
    }
    m_yield();
}

void LinearScanPermutations::handleCompleteWord()
{
    ++m_result.total;
    if (m_excludesDuplicates && !m_store.isEmpty() && m_store.contains(m_word))
        return;
    m_store.append(m_word);
    ++m_result.found;
}
