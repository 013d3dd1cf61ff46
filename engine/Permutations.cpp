// SPDX-License-Identifier: GPL-3.0-or-later
#include "Permutations.h"

#include <bit>
#include <cassert>
#include <cstring>

std::int32_t permutationCount(std::size_t n)
{
    std::int32_t count = 1;
    for (std::int32_t k = 1; k <= static_cast<std::int32_t>(n); ++k)
        count *= k;
    return count;
}

Permutations::Permutations(RunState &state, Hooks hooks)
    : m_state(state)
    , m_hooks(std::move(hooks))
{
}

bool Permutations::run()
{
    assert(!m_state.strWord.empty() && m_state.strWord.size() <= 8);
    assert(m_state.bytUsed.size() == m_state.strWord.size());
    assert(m_state.rsWords && m_state.rsWords->recordCount() == 0);

    std::size_t units = 0;
    for (const auto &character : m_state.strWord)
        units += character.size();
    m_word.assign(units, u'\0');
    m_positions = ((1u << m_state.strWord.size()) - 1) << 1;
    m_state.rsWords->reserve(static_cast<std::size_t>(permutationCount(m_state.strWord.size())), units);

    m_stopped = false;
    Permute(Prefix{});
    return !m_stopped;
}

void Permutations::Permute(Prefix prefix)
{
    const auto n = static_cast<std::uint8_t>(m_state.strWord.size());
    for (std::uint32_t free = m_positions & ~prefix.used; free != 0; free &= free - 1) {
        const auto i = static_cast<std::uint8_t>(std::countr_zero(free));
        const std::u16string &character = m_state.strWord[i - 1];
        std::memcpy(m_word.data() + prefix.units, character.data(), character.size() * sizeof(char16_t));
        const Prefix word{prefix.units + character.size(), prefix.used | (1u << i),
                          static_cast<std::uint8_t>(prefix.length + 1)};
        if (word.length == n) {
            handleCompleteWord();
        } else {
            m_state.bytUsed[word.length] = i;
            Permute(word);
            if (m_stopped)
                return;
        }
    }
    if (!m_hooks.yield())
        m_stopped = true;
}

void Permutations::handleCompleteWord()
{
    ++m_state.lngTotal;
    const bool lookUp = m_hooks.excludesDuplicates() && m_state.rsWords->recordCount() > 0;
    AddWord(m_word, lookUp ? Lookup::OnlyIfAbsent : Lookup::None);
}

void Permutations::AddWord(const std::u16string_view &word, Lookup lookup)
{
    WordStore &store = *m_state.rsWords;
    if (lookup == Lookup::OnlyIfAbsent) {
        if (!store.appendIfAbsent(word))
            return;
    } else {
        store.append(word);
    }
    ++m_state.lngFound;
}
