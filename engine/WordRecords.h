// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// Words kept one after another in one buffer, in the order they came.
// Every word of a run has the same number of UTF-16 units, so a record sits
// at its number times that width and needs no end offset; ends are kept only
// once a word of another width arrives.
class WordRecords
{
public:
    void reserve(std::size_t words, std::size_t unitsPerWord);
    void append(std::u16string_view word);
    // Forgets every word and keeps the memory for the next ones.
    void clear();

    std::size_t size() const { return m_count; }
    bool empty() const { return m_count == 0; }

    std::u16string_view operator[](std::size_t record) const
    {
        if (isFixedWidth())
            return std::u16string_view(m_units.data() + record * m_width, m_width);
        return variableWidthRecord(record);
    }

    // True when the record holds exactly this word.
    bool holds(std::size_t record, std::u16string_view word) const;

private:
    bool isFixedWidth() const { return m_ends.empty(); }
    std::u16string_view variableWidthRecord(std::size_t record) const;
    void recordEndsOfFixedWidth();

    std::u16string m_units;
    std::size_t m_width = 0;
    std::size_t m_count = 0;
    std::vector<std::uint32_t> m_ends; // end of each record in m_units, once widths differ
};
