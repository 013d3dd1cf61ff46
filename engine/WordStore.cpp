// SPDX-License-Identifier: GPL-3.0-or-later
#include "WordStore.h"

#include <algorithm>
#include <bit>
#include <cassert>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>

namespace {

constexpr std::size_t MinimumSlots = 16;

std::size_t slotCountFor(std::size_t words)
{
    // Keep the index at most half full so that probes stay short.
    return std::bit_ceil(std::max(MinimumSlots, words * 2));
}

// Eight bytes of the word at a time, each step one multiplication; the
// closing folds carry the high bits, which every input bit reaches, down
// into the low bits that the index keeps.
std::size_t hashOf(std::u16string_view word)
{
    constexpr std::uint64_t Multiplier = 0x9e3779b97f4a7c15ull;
    const char *bytes = reinterpret_cast<const char *>(word.data());
    std::size_t left = word.size() * sizeof(char16_t);
    std::uint64_t hash = left;
    for (; left >= sizeof(std::uint64_t); bytes += sizeof(std::uint64_t), left -= sizeof(std::uint64_t)) {
        std::uint64_t chunk;
        std::memcpy(&chunk, bytes, sizeof chunk);
        hash = (hash ^ chunk) * Multiplier;
    }
    if (left > 0) {
        std::uint64_t chunk = 0;
        std::memcpy(&chunk, bytes, left);
        hash = (hash ^ chunk) * Multiplier;
    }
    hash ^= hash >> 32;
    hash *= Multiplier;
    return static_cast<std::size_t>(hash ^ (hash >> 32));
}

} // namespace

WordStore::WordStore(WordRecords recycledWords)
    : m_words(std::move(recycledWords))
{
    m_words.clear();
}

// Kept in release builds too: a closed store must never answer silently.
void WordStore::requireOpen() const
{
    if (!m_open) {
        std::fputs("WordStore: used after close\n", stderr);
        std::abort();
    }
}

void WordStore::requireRoom() const
{
    if (m_words.size() >= MaximumRecords) {
        std::fputs("WordStore: more words than the index can number\n", stderr);
        std::abort();
    }
}

void WordStore::reserve(std::size_t words, std::size_t unitsPerWord)
{
    requireOpen();
    m_words.reserve(words, unitsPerWord);
    m_reservedWords = std::max(m_reservedWords, words);
}

std::int32_t WordStore::recordCount() const
{
    requireOpen();
    return static_cast<std::int32_t>(m_words.size());
}

std::u16string_view WordStore::word(std::size_t record) const
{
    requireOpen();
    assert(record < m_words.size());
    return m_words[record];
}

// The slot that holds the word, or the empty slot where it would go.
std::size_t WordStore::slotOf(std::u16string_view word) const
{
    const std::size_t mask = m_slots.size() - 1;
    std::size_t slot = hashOf(word) & mask;
    while (m_slots[slot] != EmptySlot && !m_words.holds(m_slots[slot] - 1, word))
        slot = (slot + 1) & mask;
    return slot;
}

bool WordStore::contains(std::u16string_view word) const
{
    requireOpen();
    indexNewRecords();
    return m_slots[slotOf(word)] != EmptySlot;
}

void WordStore::append(std::u16string_view word)
{
    requireOpen();
    requireRoom();
    m_words.append(word);
}

bool WordStore::appendIfAbsent(std::u16string_view word)
{
    requireOpen();
    indexNewRecords();
    const std::size_t slot = slotOf(word);
    if (m_slots[slot] != EmptySlot)
        return false;
    requireRoom();
    m_words.append(word);
    m_slots[slot] = static_cast<std::uint16_t>(m_words.size());
    ++m_indexedRecords;
    return true;
}

// Brings the index up to the last record, with room for one more.
void WordStore::indexNewRecords() const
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
    const std::size_t slot = slotOf(m_words[record]);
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
    std::vector<std::uint16_t>().swap(m_slots);
    m_indexedRecords = 0;
}
