// SPDX-License-Identifier: GPL-3.0-or-later
#include "WordStore.h"

#include <algorithm>
#include <bit>
#include <cassert>
#include <cstdio>
#include <cstdlib>

namespace {

constexpr std::size_t MinimumSlots = 16;

std::size_t slotCountFor(std::size_t words)
{
    // Keep the index at most half full so that probes stay short.
    return std::bit_ceil(std::max(MinimumSlots, words * 2));
}

// FNV-1a over the UTF-16 units, folded so that the low bits the mask keeps
// depend on every unit. Inlined, it costs a third of the library's hash for
// words of eight units, and the index is probed once per word of a run.
std::size_t hashOf(std::u16string_view word)
{
    std::uint64_t hash = 14695981039346656037ull;
    for (char16_t unit : word) {
        hash ^= unit;
        hash *= 1099511628211ull;
    }
    return static_cast<std::size_t>(hash ^ (hash >> 29));
}

} // namespace

WordStore::WordStore()
    : m_slots(MinimumSlots, EmptySlot)
{
}

// Kept in release builds too: a closed store must never answer silently.
void WordStore::requireOpen() const
{
    if (!m_open) {
        std::fputs("WordStore: used after close\n", stderr);
        std::abort();
    }
}

void WordStore::reserve(std::size_t words, std::size_t unitsPerWord)
{
    requireOpen();
    m_text.reserve(words * unitsPerWord);
    m_ends.reserve(words);
    if (slotCountFor(words) > m_slots.size())
        rebuildIndex(slotCountFor(words));
}

std::int32_t WordStore::recordCount() const
{
    requireOpen();
    return static_cast<std::int32_t>(m_ends.size());
}

std::u16string_view WordStore::word(std::size_t record) const
{
    requireOpen();
    return storedWord(record);
}

std::u16string_view WordStore::storedWord(std::size_t record) const
{
    assert(record < m_ends.size());
    const std::size_t begin = record == 0 ? 0 : m_ends[record - 1];
    return std::u16string_view(m_text).substr(begin, m_ends[record] - begin);
}

// The slot that holds the word, or the empty slot where it would go.
std::size_t WordStore::slotOf(std::u16string_view word) const
{
    const std::size_t mask = m_slots.size() - 1;
    std::size_t slot = hashOf(word) & mask;
    while (m_slots[slot] != EmptySlot && storedWord(m_slots[slot] - 1) != word)
        slot = (slot + 1) & mask;
    return slot;
}

bool WordStore::contains(std::u16string_view word) const
{
    requireOpen();
    return m_slots[slotOf(word)] != EmptySlot;
}

void WordStore::append(std::u16string_view word)
{
    requireOpen();
    growIndexForOneMore();
    store(word, slotOf(word));
}

bool WordStore::appendIfAbsent(std::u16string_view word)
{
    requireOpen();
    growIndexForOneMore();
    const std::size_t slot = slotOf(word);
    if (m_slots[slot] != EmptySlot)
        return false;
    store(word, slot);
    return true;
}

void WordStore::growIndexForOneMore()
{
    if ((m_ends.size() + 1) * 2 > m_slots.size())
        rebuildIndex(m_slots.size() * 2);
}

// Equal words may be stored more than once; the index keeps the first.
void WordStore::store(std::u16string_view word, std::size_t slot)
{
    m_text.append(word);
    m_ends.push_back(static_cast<std::uint32_t>(m_text.size()));
    if (m_slots[slot] == EmptySlot)
        m_slots[slot] = static_cast<std::uint32_t>(m_ends.size());
}

void WordStore::rebuildIndex(std::size_t slotCount)
{
    m_slots.assign(slotCount, EmptySlot);
    for (std::size_t record = 0; record < m_ends.size(); ++record) {
        const std::size_t slot = slotOf(storedWord(record));
        if (m_slots[slot] == EmptySlot)
            m_slots[slot] = static_cast<std::uint32_t>(record + 1);
    }
}

void WordStore::close()
{
    requireOpen();
    m_open = false;
}
