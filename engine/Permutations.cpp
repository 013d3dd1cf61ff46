// SPDX-License-Identifier: GPL-3.0-or-later
#include "Permutations.h"

#include <bit>
#include <cassert>
#include <cstring>

namespace {

// Characters of up to this many units, nearly all of them, are copied in a
// move of a fixed size, which the compiler inlines; a call of memcpy would
// cost more than the copy. What it writes past a character lands where the
// next character or the spare units go.
constexpr std::size_t ShortCharacterUnits = 4;

} // namespace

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

    m_characters.clear();
    for (std::size_t position = 1; position <= m_state.strWord.size(); ++position) {
        const std::u16string &character = m_state.strWord[position - 1];
        m_characters += character;
        m_starts[position] = static_cast<std::uint32_t>(m_characters.size());
        m_characterHashes[position] = WordStore::hashOf(character);
        m_characterScales[position] = WordStore::hashScaleOf(character.size());
    }
    m_wordUnits = m_characters.size();
    m_characters.append(ShortCharacterUnits, u'\0');
    m_word.assign(m_wordUnits + ShortCharacterUnits, u'\0');
    m_positions = ((1u << m_state.strWord.size()) - 1) << 1;
    m_state.rsWords->reserve(static_cast<std::size_t>(permutationCount(m_state.strWord.size())), m_wordUnits);

    m_stopped = false;
    Permute(Prefix{});
    return !m_stopped;
}

void Permutations::Permute(Prefix prefix)
{
    const auto n = static_cast<std::uint8_t>(m_state.strWord.size());
    for (std::uint32_t free = m_positions & ~prefix.used; free != 0; free &= free - 1) {
        const auto i = static_cast<std::uint8_t>(std::countr_zero(free));
        const Prefix word{prefix.units + writeCharacter(i, prefix.units), prefix.used | (1u << i),
                          static_cast<std::uint8_t>(prefix.length + 1)};
        const std::uint64_t hash = m_prefixHashes[prefix.length] * m_characterScales[i] + m_characterHashes[i];
        if (word.length == n) {
            handleCompleteWord(hash);
        } else {
            m_prefixHashes[word.length] = hash;
            m_state.bytUsed[word.length] = i;
            Permute(word);
            if (m_stopped)
                return;
        }
    }
    if (!m_hooks.yield())
        m_stopped = true;
}

// The character at the position, written into the word at the place; returns its units.
std::size_t Permutations::writeCharacter(std::uint8_t position, std::size_t place)
{
    const std::size_t begin = m_starts[position - 1];
    const std::size_t units = m_starts[position] - begin;
    char16_t *target = m_word.data() + place;
    const char16_t *source = m_characters.data() + begin;
    if (units == 1)
        *target = *source;
    else if (units <= ShortCharacterUnits)
        std::memcpy(target, source, ShortCharacterUnits * sizeof(char16_t));
    else
        std::memcpy(target, source, units * sizeof(char16_t));
    return units;
}

void Permutations::handleCompleteWord(std::uint64_t hash)
{
    ++m_state.lngTotal;
    const bool lookUp = m_hooks.excludesDuplicates() && m_state.rsWords->recordCount() > 0;
    AddWord(std::u16string_view(m_word.data(), m_wordUnits), lookUp ? Lookup::OnlyIfAbsent : Lookup::None, hash);
}

void Permutations::AddWord(const std::u16string_view &word, Lookup lookup, std::uint64_t hash)
{
    WordStore &store = *m_state.rsWords;
    if (lookup == Lookup::OnlyIfAbsent) {
        if (!store.appendIfAbsent(word, hash))
            return;
    } else {
        store.append(word);
    }
    ++m_state.lngFound;
}
