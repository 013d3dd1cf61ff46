// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "PhraseLetters.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

// Every way to split a text's letters into entries of a word list, each
// letter used once: the "anagramma diviso" (veliero: vil eroe). A phrase is
// a set of entries, so each comes once whatever the order of its words; the
// same entry may come twice (re re), and entries that differ only by an
// accent or an apostrophe make different phrases (magari ne, magari né,
// magari n'è).
//
// The order, the same on every run: fewer words first; in a phrase, the
// longest word first, then in the Italian alphabetical order (Qt's collator,
// ICU's); phrases of as many words by their first word in that order, then
// by their second, and so on.
struct PhraseQuery
{
    FoldedLetters letters;
    // 0: as many as the letters allow.
    std::size_t mostWords = 0;
    // Words of fewer letters are left out.
    std::size_t shortestWord = 1;
    // Only phrases that hold an entry of these letters, in this order
    // (any of "ne", "né", "n'è" for "ne").
    std::optional<FoldedLetters> mustHold;
    // 0: all of them.
    std::uint64_t mostPhrases = 0;
};

class PhraseSearch
{
public:
    // The list's UTF-8 text, one entry a line, read as the dictionary reads
    // it: a byte order mark, CR LF and blanks at a line's end are taken in
    // stride, a line that is not UTF-8 or longer than 255 bytes is left
    // out. Only the entries that fit in the letters are kept.
    PhraseSearch(std::string_view list, PhraseQuery query);
    // The same list in pieces as it is read, in order and before the first
    // run: each piece whole lines, only the list's last one may lack its
    // newline.
    explicit PhraseSearch(PhraseQuery query);
    void addLines(std::string_view lines);

    struct Hooks
    {
        // Each phrase as found, its words as the list spells them; false
        // ends the search.
        std::function<bool(const std::vector<std::u16string_view> &words)> phrase;
        // Called now and then while no phrase comes (a few thousand steps
        // apart); false ends the search.
        std::function<bool()> progress;
    };
    // False where a hook ended it.
    bool run(const Hooks &hooks);

private:
    struct Word
    {
        std::u16string spelling;
        PhraseLetters letters;
        bool holds = false; // one of the entries a phrase must hold
    };
    struct LettersHash
    {
        std::size_t operator()(const std::array<std::uint64_t, 4> &lanes) const;
    };

    void consider(std::string_view line);
    void keep(std::u16string spelling, const FoldedLetters &letters);
    void order();
    bool descend(const std::uint32_t *begin, const std::uint32_t *end, const PhraseLetters &left, std::size_t wordsLeft,
                 bool holds);
    bool finish(std::uint32_t first, const PhraseLetters &left, bool holds);
    bool canSplit(const PhraseLetters &letters, std::size_t words);
    bool leadsToAPhrase(const PhraseLetters &rest, std::size_t wordsLeft, bool holds);
    struct Split;
    void remember(const Split &split);
    bool step();

    PhraseQuery m_query;
    // The bytes a fitting line can hold.
    std::array<bool, 256> m_possible{};
    bool m_atListStart = true;
    bool m_ordered = false;
    std::vector<Word> m_words;
    // The words of the same letters, by their places in m_words.
    std::unordered_map<std::array<std::uint64_t, 4>, std::vector<std::uint32_t>, LettersHash> m_sameLetters;
    // The words that hold each letter, longest first.
    std::array<std::vector<std::uint32_t>, 26> m_holding;
    std::array<unsigned, 26> m_rarestFirst{};
    std::size_t m_longest = 0;
    // Whether letters split into so many words at all, in any order: the
    // search goes only where a phrase is, so its time follows the answer's
    // length. A bounded cache: it starts again when full.
    struct Split
    {
        std::array<std::uint64_t, 4> lanes{};
        std::uint8_t words = 0; // 0: a free slot
        bool can = false;
    };
    std::vector<Split> m_splits;
    std::size_t m_splitsUsed = 0;
    // The phrase being built, and the words that still fit at each depth.
    std::vector<std::uint32_t> m_chosen;
    std::vector<std::vector<std::uint32_t>> m_fitting;
    std::vector<std::u16string_view> m_phrase;
    const Hooks *m_hooks = nullptr;
    std::uint64_t m_found = 0;
    std::uint32_t m_steps = 0;
    bool m_interrupted = false;
};
