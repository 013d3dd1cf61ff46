// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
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
        return word.size() == m_width && equalUnits(m_units.get() + record * m_width, word.data(), m_width);
    }

private:
    // Only equality matters here, so bytes compare as well as units. Eight at
    // a time, in moves of a fixed size that the compiler inlines: a call of
    // memcmp costs more than comparing a short word.
    static bool equalUnits(const char16_t *left, const char16_t *right, std::size_t units)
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

    void appendFirstOrGrow(std::u16string_view word);
    void growTo(std::size_t units);

    std::unique_ptr<char16_t[]> m_units;
    std::size_t m_capacity = 0; // units
    std::size_t m_used = 0; // units
    std::size_t m_width = 0;
    std::size_t m_count = 0;
};
