// SPDX-License-Identifier: GPL-3.0-or-later
#include "Permutations.h"

#include <array>
#include <bit>
#include <cassert>
#include <cstring>
#include <string_view>

namespace {

// Characters of up to this many units, nearly all of them, are copied in a
// move of a fixed size, which the compiler inlines; a call of memcpy would
// cost more than the copy. What it writes past a character lands where the
// next character or the spare units go.
constexpr std::size_t ShortCharacterUnits = 4;

// The generator of one run, over the state runPermutations has set.
class Permutations
{
public:
    Permutations(RunState &state, PermutationHooks hooks);

    bool run();

private:
    // The head of m_word that a call builds on. Deeper calls write only
    // beyond it, so each call keeps its prefix as if it were passed a copy.
    // Two machine words, so that a call passes it in registers.
    struct Prefix
    {
        std::size_t units = 0; // UTF-16 units of those characters in m_word
        // The source positions at the places 1 to length: bit k - 1 is set
        // for position k, so the free positions come straight out of a mask.
        std::uint8_t bytUsed = 0;
        std::uint8_t length = 0; // characters
    };

    enum class Lookup { None, OnlyIfAbsent };

    void Permute(Prefix prefix);
    std::size_t writeCharacter(std::uint8_t position, std::size_t place);
    void handleCompleteWord(std::uint64_t hash);
    void AddWord(const std::u16string_view &word, Lookup lookup, std::uint64_t hash);

    RunState &m_state;
    PermutationHooks m_hooks;
    std::uint8_t m_positions = 0; // bit k - 1 set for every position k of strWord
    // The units of every character of strWord, one after another, then
    // spare units; position k starts at m_starts[k - 1] and ends at m_starts[k].
    std::u16string m_characters;
    std::array<std::uint32_t, 9> m_starts{};
    // For position k, WordStore::hashOf its character and
    // WordStore::hashScaleOf its units.
    std::array<std::uint64_t, 9> m_characterHashes{};
    std::array<std::uint64_t, 9> m_characterScales{};
    // Element L holds WordStore::hashOf the current prefix of L characters,
    // carried along so that the store never reads a word back to hash it:
    // its units were written a moment before, and reading them back would
    // wait for those writes.
    std::array<std::uint64_t, 9> m_prefixHashes{};
    // Every word of a run has the same units, so the word being built has a
    // buffer of that size, and each call writes its character after its
    // prefix. Spare units follow it, as they do m_characters.
    std::u16string m_word;
    std::size_t m_wordUnits = 0;
    bool m_stopped = false;
};

Permutations::Permutations(RunState &state, PermutationHooks hooks)
    : m_state(state)
    , m_hooks(std::move(hooks))
{
}

bool Permutations::run()
{
    const std::size_t n = m_state.strWord.size();
    for (std::size_t position = 1; position <= n; ++position) {
        const std::u16string &character = m_state.strWord[position - 1];
        m_characters += character;
        m_starts[position] = static_cast<std::uint32_t>(m_characters.size());
        m_characterHashes[position] = WordStore::hashOf(character);
        m_characterScales[position] = WordStore::hashScaleOf(character.size());
    }
    m_wordUnits = m_characters.size();
    m_characters.append(ShortCharacterUnits, u'\0');
    m_word.assign(m_wordUnits + ShortCharacterUnits, u'\0');
    m_positions = static_cast<std::uint8_t>((1u << n) - 1);
    m_state.rsWords->reserve(static_cast<std::size_t>(permutationCount(n)), m_wordUnits);

    Permute(Prefix{});
    return !m_stopped;
}

void Permutations::Permute(Prefix prefix)
{
    const auto n = static_cast<std::uint8_t>(m_state.strWord.size());
    for (unsigned free = m_positions & ~unsigned{prefix.bytUsed}; free != 0; free &= free - 1) {
        const auto i = static_cast<std::uint8_t>(std::countr_zero(free) + 1);
        const Prefix word{prefix.units + writeCharacter(i, prefix.units),
                          static_cast<std::uint8_t>(prefix.bytUsed | (1u << (i - 1))),
                          static_cast<std::uint8_t>(prefix.length + 1)};
        const std::uint64_t hash = m_prefixHashes[prefix.length] * m_characterScales[i] + m_characterHashes[i];
        if (word.length == n) {
            handleCompleteWord(hash);
        } else {
            m_prefixHashes[word.length] = hash;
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

} // namespace

std::int32_t permutationCount(std::size_t n)
{
    std::int32_t count = 1;
    for (std::int32_t k = 1; k <= static_cast<std::int32_t>(n); ++k)
        count *= k;
    return count;
}

bool runPermutations(RunState &state, std::vector<std::u16string> characters, PermutationHooks hooks,
                     WordStore store)
{
    assert(!characters.empty() && characters.size() <= 8);
    assert(store.isOpen() && store.recordCount() == 0);
    state.lngTotal = 0;
    state.lngFound = 0;
    state.strWord = std::move(characters);
    state.rsWords = std::make_unique<WordStore>(std::move(store));
    return Permutations(state, std::move(hooks)).run();
}
