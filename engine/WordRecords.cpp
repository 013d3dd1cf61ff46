// SPDX-License-Identifier: GPL-3.0-or-later
#include "WordRecords.h"

#include <cstring>

void WordRecords::reserve(std::size_t words, std::size_t unitsPerWord)
{
    m_units.reserve(words * unitsPerWord);
}

void WordRecords::append(std::u16string_view word)
{
    if (m_count == 0)
        m_width = word.size();
    else if (isFixedWidth() && word.size() != m_width)
        recordEndsOfFixedWidth();
    m_units.append(word);
    ++m_count;
    if (!isFixedWidth())
        m_ends.push_back(static_cast<std::uint32_t>(m_units.size()));
}

void WordRecords::recordEndsOfFixedWidth()
{
    m_ends.reserve(m_count + 1);
    for (std::size_t record = 1; record <= m_count; ++record)
        m_ends.push_back(static_cast<std::uint32_t>(record * m_width));
}

void WordRecords::clear()
{
    m_units.clear();
    m_ends.clear();
    m_width = 0;
    m_count = 0;
}

std::u16string_view WordRecords::variableWidthRecord(std::size_t record) const
{
    const std::size_t begin = record == 0 ? 0 : m_ends[record - 1];
    return std::u16string_view(m_units).substr(begin, m_ends[record] - begin);
}

bool WordRecords::holds(std::size_t record, std::u16string_view word) const
{
    if (!isFixedWidth())
        return variableWidthRecord(record) == word;
    // Only equality matters here, so bytes compare as well as units.
    return word.size() == m_width
           && (m_width == 0
               || std::memcmp(m_units.data() + record * m_width, word.data(), m_width * sizeof(char16_t)) == 0);
}
