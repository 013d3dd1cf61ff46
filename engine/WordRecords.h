// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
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

    void append(std::u16string_view word)
    {
        // A run's words all take this way: no call, no reallocation.
        if (word.size() == m_fixedWidth && m_used + m_fixedWidth <= m_capacity) {
            copyUnits(m_units.get() + m_used, word.data(), m_fixedWidth);
            m_used += m_fixedWidth;
            ++m_count;
            return;
        }
        appendAnyWord(word);
    }

    // Forgets every word and keeps the memory for the next ones.
    void clear();

    std::size_t size() const { return m_count; }
    bool empty() const { return m_count == 0; }

    std::u16string_view operator[](std::size_t record) const
    {
        if (isFixedWidth())
            return std::u16string_view(m_units.get() + record * m_width, m_width);
        return variableWidthRecord(record);
    }

    // True when the record holds exactly this word.
    bool holds(std::size_t record, std::u16string_view word) const
    {
        if (!isFixedWidth())
            return variableWidthRecord(record) == word;
        return word.size() == m_width && equalUnits(m_units.get() + record * m_width, word.data(), m_width);
    }

private:
    // Short words move and compare in a few fixed-size steps, which the
    // compiler inlines; a call of memcpy or memcmp would cost more than a
    // word of eight units.
    static void copyUnits(char16_t *target, const char16_t *source, std::size_t units)
    {
        std::size_t bytes = units * sizeof(char16_t);
        char *to = reinterpret_cast<char *>(target);
        const char *from = reinterpret_cast<const char *>(source);
        for (; bytes >= sizeof(std::uint64_t); to += sizeof(std::uint64_t), from += sizeof(std::uint64_t), bytes -= sizeof(std::uint64_t))
            std::memcpy(to, from, sizeof(std::uint64_t));
        if (bytes >= sizeof(std::uint32_t)) {
            std::memcpy(to, from, sizeof(std::uint32_t));
            to += sizeof(std::uint32_t);
            from += sizeof(std::uint32_t);
            bytes -= sizeof(std::uint32_t);
        }
        if (bytes > 0)
            std::memcpy(to, from, sizeof(char16_t));
    }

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

    static constexpr std::size_t NoWidth = ~std::size_t{0};

    bool isFixedWidth() const { return m_ends.empty(); }
    void appendAnyWord(std::u16string_view word);
    void growTo(std::size_t units);
    std::u16string_view variableWidthRecord(std::size_t record) const;
    void recordEndsOfFixedWidth();

    std::unique_ptr<char16_t[]> m_units;
    std::size_t m_capacity = 0; // units
    std::size_t m_used = 0; // units
    std::size_t m_width = 0;
    // m_width while every record has it, and no word's size otherwise.
    std::size_t m_fixedWidth = NoWidth;
    std::size_t m_count = 0;
    std::vector<std::uint32_t> m_ends; // end of each record in m_units, once widths differ
};
