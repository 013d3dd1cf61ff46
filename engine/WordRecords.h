// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <algorithm>
#include <cstddef>
#include <memory>
#include <string_view>

// Words kept one after another in one buffer, in the order they came.
// Every word of a run has the same number of UTF-16 units, so a record sits
// at its number times that width and needs no end offset.
class WordRecords
{
public:
    void reserve(std::size_t words, std::size_t unitsPerWord);

    // Whether the word has the records' width: the first word sets it.
    bool fits(std::u16string_view word) const { return m_count == 0 || word.size() == m_width; }

    // Takes only a word that fits().
    void append(std::u16string_view word)
    {
        // A run's words all take this way: no call, no reallocation.
        if (m_count == 0 || m_used + m_width > m_capacity) {
            appendFirstOrGrow(word);
            return;
        }
        std::copy_n(word.data(), m_width, m_units.get() + m_used);
        m_used += m_width;
        ++m_count;
    }

    // Forgets every word and keeps the memory for the next ones.
    void clear();

    std::size_t size() const { return m_count; }

    std::u16string_view operator[](std::size_t record) const
    {
        return std::u16string_view(m_units.get() + record * m_width, m_width);
    }

    // True when the record holds exactly this word.
    bool holds(std::size_t record, std::u16string_view word) const
    {
        return (*this)[record] == word;
    }

private:
    void appendFirstOrGrow(std::u16string_view word);
    void growTo(std::size_t units);

    std::unique_ptr<char16_t[]> m_units;
    std::size_t m_capacity = 0; // units
    std::size_t m_used = 0; // units
    std::size_t m_width = 0;
    std::size_t m_count = 0;
};
