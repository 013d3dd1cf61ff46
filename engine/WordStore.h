// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// The words one run keeps, in the order they were kept. A store is open from
// construction until close(); using a closed store is a programming error.
// All words share one buffer, and a hash index over it makes a lookup cost
// O(1) on average instead of a scan of every record.
class WordStore
{
public:
    WordStore();

    // Room for a run's words, so that filling the store never reallocates.
    void reserve(std::size_t words, std::size_t unitsPerWord);

    std::int32_t recordCount() const;
    bool contains(std::u16string_view word) const;
    void append(std::u16string_view word);
    // The lookup and the append in one probe; false when the word was there.
    bool appendIfAbsent(std::u16string_view word);
    std::u16string_view word(std::size_t record) const;

    template <typename Visit>
    void forEachWord(Visit visit) const
    {
        requireOpen();
        for (std::size_t record = 0; record < m_ends.size(); ++record)
            visit(storedWord(record));
    }

    bool isOpen() const { return m_open; }
    void close();

private:
    static constexpr std::uint32_t EmptySlot = 0;

    void requireOpen() const;
    std::u16string_view storedWord(std::size_t record) const;
    std::size_t slotOf(std::u16string_view word) const;
    void rebuildIndex(std::size_t slotCount);
    void growIndexForOneMore();
    void store(std::u16string_view word, std::size_t slot);

    bool m_open = true;
    std::u16string m_text;            // every word, one after another
    std::vector<std::uint32_t> m_ends; // end of each word in m_text
    // Open addressing with linear probing; a slot holds record + 1.
    std::vector<std::uint32_t> m_slots;
};
