// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "WordRecords.h"

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

// The words one run keeps, in the order they were kept. A store is open from
// construction until close(); using a closed store, or appending a word of
// another width (in UTF-16 units) than the first, is a programming error.
// A hash index over the records makes a lookup cost O(1) on average instead
// of a scan of every record.
class WordStore
{
public:
    // What a slot of the index can number; a run keeps at most 8! words.
    static constexpr std::size_t MaximumRecords = 65535;

    // The index's hash of a text is a polynomial in its UTF-16 units, so a
    // caller that builds a word piece by piece can carry the hash along:
    // hashOf(head + tail) == hashOf(head) * hashScaleOf(tail.size()) + hashOf(tail).
    static std::uint64_t hashOf(std::u16string_view text);
    static std::uint64_t hashScaleOf(std::size_t units);

    // A store with room for that many words and their index, its pages
    // taken now: filling it takes no fresh memory.
    static WordStore withRoomFor(std::size_t words, std::size_t unitsPerWord);

    // Room for a run's words, so that filling the store never reallocates.
    void reserve(std::size_t words, std::size_t unitsPerWord);

    std::int32_t recordCount() const
    {
        requireOpen();
        return static_cast<std::int32_t>(m_words.size());
    }
    // Whether the word is among the records. A run asks appendIfAbsent,
    // which looks a word up and appends it in one probe.
    bool contains(std::u16string_view word) const;

    // Called for every word of a run, so defined here, where the engine's
    // calls inline them.
    void append(std::u16string_view word)
    {
        requireOpen();
        requireRoom(word);
        m_words.append(word);
    }

    // The lookup and the append in one probe; false when the word was there.
    bool appendIfAbsent(std::u16string_view word) { return appendIfAbsent(word, hashOf(word)); }
    // The same, with the word's hashOf() already known.
    bool appendIfAbsent(std::u16string_view word, std::uint64_t hash)
    {
        requireOpen();
        indexNewRecords();
        const std::size_t slot = slotOf(word, hash);
        if (m_slots[slot] != EmptySlot)
            return false;
        requireRoom(word);
        m_words.append(word);
        m_slots[slot] = static_cast<std::uint16_t>(m_words.size());
        ++m_indexedRecords;
        return true;
    }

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

    void requireOpen() const
    {
        if (!m_open)
            abortWith("WordStore: used after close\n");
    }
    void requireRoom(std::u16string_view word) const
    {
        if (m_words.size() >= MaximumRecords)
            abortWith("WordStore: more words than the index can number\n");
        if (!m_words.fits(word))
            abortWith("WordStore: a word of another width than the first\n");
    }
    [[noreturn]] static void abortWith(const char *message);

    // The slot that holds the word, or the empty slot where it would go.
    std::size_t slotOf(std::u16string_view word, std::uint64_t hash) const
    {
        // The polynomial's low bits see only the units' low bits: mix the
        // high ones down before masking.
        constexpr std::uint64_t Multiplier = 0x9e3779b97f4a7c15ull;
        hash *= Multiplier;
        const std::size_t mask = m_slots.size() - 1;
        std::size_t slot = static_cast<std::size_t>(hash ^ (hash >> 32)) & mask;
        while (m_slots[slot] != EmptySlot && !m_words.holds(m_slots[slot] - 1, word))
            slot = (slot + 1) & mask;
        return slot;
    }
    // Brings the index up to the last record, with room for one more.
    void indexNewRecords() const
    {
        if ((m_words.size() + 1) * 2 > m_slots.size() || m_indexedRecords < m_words.size())
            indexRecordsSinceLastLookup();
    }
    void indexRecordsSinceLastLookup() const;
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
