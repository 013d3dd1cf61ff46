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

void WordRecords::appendFirstOrGrow(std::u16string_view word)
{
    if (m_count == 0)
        m_width = word.size();
    if (m_used + word.size() > m_capacity)
        growTo(std::max(m_used + word.size(), m_capacity * 2));
    std::copy_n(word.data(), word.size(), m_units.get() + m_used);
    m_used += word.size();
    ++m_count;
}

void WordRecords::clear()
{
    m_used = 0;
    m_width = 0;
    m_count = 0;
}
