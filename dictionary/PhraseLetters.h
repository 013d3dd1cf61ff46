// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// The letters a to z of a text as the phrase search compares them: case
// and accents left out ("Città" and "citta" are the same), and blanks,
// apostrophes and hyphens not counted ("n'è" is "ne"), as in anagram puzzles.
struct PhraseLetters
{
    // Longer inputs are no phrases but whole paragraphs, whose phrases no
    // one could read.
    static constexpr std::size_t MostLetters = 24;

    // One count a byte, so that whether one word fits in the letters left
    // is four subtractions.
    std::array<std::uint64_t, 4> lanes{};
    std::uint32_t present = 0; // a bit for every letter there
    std::size_t count = 0;

    unsigned of(unsigned letter) const { return (lanes[letter / 8] >> (8 * (letter % 8))) & 0xFF; }
    void add(unsigned letter);
    bool contains(const PhraseLetters &other) const;
    // The letters left once other's are taken; only where contains(other).
    PhraseLetters without(const PhraseLetters &other) const;
    bool operator==(const PhraseLetters &other) const { return lanes == other.lanes; }
};

// The letters with their order: "ne" for "n'è".
struct FoldedLetters
{
    PhraseLetters counts;
    std::string sequence;

    void add(unsigned letter);
};

struct PhraseText
{
    enum class Refusal { None, Empty, TooLong, NotALetter };

    Refusal refusal = Refusal::None;
    char32_t notALetter = 0; // the first one, for NotALetter
    FoldedLetters letters;
};

// A text the user typed: an input to split, or a word a phrase must hold.
PhraseText readPhraseText(const QString &text);

// The letters of one entry of a word list; nothing where the entry has a
// character that is no letter (a digit, a sign) or more letters than any
// input can have. Every letter outside Latin-1 goes through ICU's folding.
std::optional<FoldedLetters> entryLetters(std::u16string_view entry);
