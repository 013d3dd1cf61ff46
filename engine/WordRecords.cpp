// SPDX-License-Identifier: GPL-3.0-or-later
#include "WordRecords.h"

#include <algorithm>

void WordRecords::reserve(std::size_t words, std::size_t unitsPerWord)
{
    if (words * unitsPerWord > m_capacity)
        growTo(words * unitsPerWord);
}

void WordRecords::growTo(std::size_t units)
{
    // Zero-filled, so that the pages are the process's from here on: room
    // reserved at a quiet moment spares the run that fills it the cost of
    // fresh pages.
    auto grown = std::make_unique<char16_t[]>(units);
    std::copy_n(m_units.get(), m_used, grown.get());
    m_units = std::move(grown);
    m_capacity = units;
}

void WordRecords::appendAnyWord(std::u16string_view word)
{
    if (m_count == 0)
        m_width = word.size();
    else if (isFixedWidth() && word.size() != m_width)
        recordEndsOfFixedWidth();
    if (m_used + word.size() > m_capacity)
        growTo(std::max(m_used + word.size(), m_capacity * 2));
    std::copy_n(word.data(), word.size(), m_units.get() + m_used);
    m_used += word.size();
    ++m_count;
    if (!isFixedWidth())
        m_ends.push_back(static_cast<std::uint32_t>(m_used));
}

void WordRecords::recordEndsOfFixedWidth()
{
    m_ends.reserve(m_count + 1);
    for (std::size_t record = 1; record <= m_count; ++record)
        m_ends.push_back(static_cast<std::uint32_t>(record * m_width));
}

void WordRecords::clear()
{
    m_used = 0;
    m_ends.clear();
    m_width = 0;
    m_count = 0;
}

std::u16string_view WordRecords::variableWidthRecord(std::size_t record) const
{
    const std::size_t begin = record == 0 ? 0 : m_ends[record - 1];
    return std::u16string_view(m_units.get() + begin, m_ends[record] - begin);
}
