// SPDX-License-Identifier: GPL-3.0-or-later
#include "WordStore.h"

#include <algorithm>
#include <bit>
#include <cstdio>
#include <cstdlib>
#include <utility>

namespace {

constexpr std::size_t MinimumSlots = 16;

std::size_t slotCountFor(std::size_t words)
{
    // Keep the index at most half full so that probes stay short.
    return std::bit_ceil(std::max(MinimumSlots, words * 2));
}

// Odd, so that every power of it is odd too and no unit is ever multiplied away.
constexpr std::uint64_t HashBase = 0xff51afd7ed558ccdull;

} // namespace

std::uint64_t WordStore::hashOf(std::u16string_view text)
{
    std::uint64_t hash = 0;
    for (const char16_t unit : text)
        hash = hash * HashBase + unit;
    return hash;
}

std::uint64_t WordStore::hashScaleOf(std::size_t units)
{
    std::uint64_t scale = 1;
    for (; units > 0; --units)
        scale *= HashBase;
    return scale;
}

WordStore WordStore::withRoomFor(std::size_t words, std::size_t unitsPerWord)
{
    WordStore store;
    store.reserve(words, unitsPerWord);
    store.m_slots.assign(slotCountFor(words), EmptySlot);
    return store;
}

void WordStore::reserve(std::size_t words, std::size_t unitsPerWord)
{
    requireOpen();
    m_words.reserve(words, unitsPerWord);
    m_reservedWords = std::max(m_reservedWords, words);
}

bool WordStore::contains(std::u16string_view word) const
{
    requireOpen();
    indexNewRecords();
    return m_slots[slotOf(word, hashOf(word))] != EmptySlot;
}

// Kept in release builds too: a closed store must never answer silently.
void WordStore::abortWith(const char *message)
{
    std::fputs(message, stderr);
    std::abort();
}

void WordStore::indexRecordsSinceLastLookup() const
{
    const std::size_t records = m_words.size();
    if ((records + 1) * 2 > m_slots.size()) {
        rebuildIndex(slotCountFor(std::max(records + 1, m_reservedWords)));
        return;
    }
    for (; m_indexedRecords < records; ++m_indexedRecords)
        indexRecord(m_indexedRecords);
}

void WordStore::rebuildIndex(std::size_t slotCount) const
{
    m_slots.assign(slotCount, EmptySlot);
    for (m_indexedRecords = 0; m_indexedRecords < m_words.size(); ++m_indexedRecords)
        indexRecord(m_indexedRecords);
}

// Equal words may be stored more than once; the index keeps the first.
void WordStore::indexRecord(std::size_t record) const
{
    const std::u16string_view word = m_words[record];
    const std::size_t slot = slotOf(word, hashOf(word));
    if (m_slots[slot] == EmptySlot)
        m_slots[slot] = static_cast<std::uint16_t>(record + 1);
}

WordRecords WordStore::takeWords()
{
    requireOpen();
    m_slots.clear();
    m_indexedRecords = 0;
    return std::exchange(m_words, {});
}

void WordStore::close()
{
    requireOpen();
    m_open = false;
    m_slots = {};
    m_indexedRecords = 0;
}
