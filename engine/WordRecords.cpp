// SPDX-License-Identifier: GPL-3.0-or-later
#include "WordRecords.h"

#include <cstring>

namespace {

// Only equality matters here, so bytes compare as well as units. Eight at
// a time, in moves of a fixed size that the compiler inlines: a call of
// memcmp costs more than comparing a short word.
bool equalUnits(const char16_t *left, const char16_t *right, std::size_t units)
{
    std::size_t bytes = units * sizeof(char16_t);
    const char *a = reinterpret_cast<const char *>(left);
    const char *b = reinterpret_cast<const char *>(right);
    for (; bytes >= sizeof(std::uint64_t); a += sizeof(std::uint64_t), b += sizeof(std::uint64_t), bytes -= sizeof(std::uint64_t)) {
        std::uint64_t x;
        std::uint64_t y;
        std::memcpy(&x, a, sizeof x);
        std::memcpy(&y, b, sizeof y);
        if (x != y)
            return false;
    }
    return bytes == 0 || std::memcmp(a, b, bytes) == 0;
}

} // namespace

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
    return word.size() == m_width && equalUnits(m_units.data() + record * m_width, word.data(), m_width);
}
