// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "WordRecords.h"

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

// The words one run keeps, in the order they were kept. A store is open from
// construction until close(); using a closed store is a programming error.
// A hash index over the records makes a lookup cost O(1) on average instead
// of a scan of every record.
class WordStore
{
public:
    // What a slot of the index can number; a run keeps at most 8! words.
    static constexpr std::size_t MaximumRecords = 65535;

    WordStore() = default;
    // Empty and open, like a new store, on the memory of an earlier run's
    // words: filling that capacity again takes no fresh pages from the heap.
    explicit WordStore(WordRecords recycledWords);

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
        for (std::size_t record = 0; record < m_words.size(); ++record)
            visit(m_words[record]);
    }

    // The read-back without a copy: every word, in store order, handed over;
    // the store stays open and is left empty.
    WordRecords takeWords();

    bool isOpen() const { return m_open; }
    // A closed store answers nothing, so its index goes at once rather than
    // with the store.
    void close();

private:
    static constexpr std::uint16_t EmptySlot = 0;

    void requireOpen() const;
    void requireRoom() const;
    std::size_t slotOf(std::u16string_view word) const;
    void indexNewRecords() const;
    void rebuildIndex(std::size_t slotCount) const;
    void indexRecord(std::size_t record) const;

    bool m_open = true;
    WordRecords m_words;
    std::size_t m_reservedWords = 0;
    // Open addressing with linear probing; a slot holds record + 1, in 16
    // bits, so that the index of a whole run stays in the cache. It is
    // brought up to date by the first lookup after an append, so a run that
    // never looks a word up never hashes one.
    mutable std::vector<std::uint16_t> m_slots;
    mutable std::size_t m_indexedRecords = 0;
};
