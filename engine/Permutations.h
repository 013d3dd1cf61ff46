// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "RunState.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string_view>

// n!, the number of arrangements of n positions.
std::int32_t permutationCount(std::size_t n);

// Produces every arrangement of the positions of RunState::strWord, in
// lexicographic order of the position sequences, counting each complete word
// and storing the ones the duplicate switch lets through.
class Permutations
{
public:
    struct Hooks
    {
        // The duplicate switch, read anew for every complete word.
        std::function<bool()> excludesDuplicates;
        // Called once at the end of every Permute call; returning false stops
        // the run at once, and nothing more is stored.
        std::function<bool()> yield;
    };

    // Expects the state a run starts from: counters at 0, a zero-filled
    // bytUsed of strWord's size, an open and empty store, 1 to 8 characters.
    Permutations(RunState &state, Hooks hooks);

    // True when every permutation was produced, false when a yield stopped it.
    bool run();

private:
    // The head of m_word that a call builds on. Deeper calls write only
    // beyond it, so each call keeps its prefix as if it were passed a copy.
    // Two machine words, so that a call passes it in registers.
    struct Prefix
    {
        std::size_t units = 0; // UTF-16 units of those characters in m_word
        // Bit i set when bytUsed holds position i at one of the places 1 to
        // length, so the free positions come straight out of a mask.
        std::uint32_t used = 0;
        std::uint8_t length = 0; // characters
    };

    enum class Lookup { None, OnlyIfAbsent };

    void Permute(Prefix prefix);
    std::size_t writeCharacter(std::uint8_t position, std::size_t place);
    void handleCompleteWord(std::uint64_t hash);
    void AddWord(const std::u16string_view &word, Lookup lookup, std::uint64_t hash);

    RunState &m_state;
    Hooks m_hooks;
    std::uint32_t m_positions = 0; // bit i set for every position i of strWord
    // The units of every character of strWord, one after another, then
    // spare units; position i starts at m_starts[i - 1] and ends at m_starts[i].
    std::u16string m_characters;
    std::array<std::uint32_t, 9> m_starts{};
    // For position i, WordStore::hashOf its character and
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
