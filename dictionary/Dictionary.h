// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// A word list, one entry a line, indexed by the letters its entries are made
// of: the arrangements of a text that are words are found from the text's
// letters, without going through its 40,320 arrangements.
//
// A text's characters match an entry's when they are the same once case is
// folded (ROMA, Roma), or, in a second pass, once accents go too (CITTA,
// città); an apostrophe is a character like any other, so an entry with one
// matches only a text with one.
class Dictionary
{
public:
    // The list's UTF-8 text, which must outlive the dictionary. A byte order
    // mark, CR LF line ends and blank lines are taken in stride; a line that
    // is not UTF-8 is left out and counted.
    explicit Dictionary(std::string_view text);

    std::size_t entryCount() const { return m_entries.size(); }
    std::size_t skippedLines() const { return m_skippedLines; }

    struct Spelling
    {
        std::u16string text;
        bool exact = false; // the same letters with their accents
        bool name = false; // written with a capital, as a proper name is
    };
    struct Word
    {
        // As the list shows it, "?" where the text had one.
        std::u16string arrangement;
        // Every entry it matches: the exact ones first, then the rest, each
        // in the list's order.
        std::vector<Spelling> spellings;
    };
    struct Query
    {
        std::vector<std::u16string> characters;
        // Arrangements of fewer characters too, down to this many; 0 takes
        // only arrangements of them all.
        std::size_t shortest = 0;
        // "?" stands for any one letter.
        bool wildcards = false;
    };

    // The arrangements that are words, each once: the longest first, then
    // in the order the list shows them (by the positions of their characters).
    std::vector<Word> wordsAmong(const Query &query) const;

private:
    // The counts of the letters a to z and of the apostrophe, four bits
    // each, accents left out: equal for the entries a text's arrangements
    // can be, smaller or equal for its shorter ones.
    struct Letters
    {
        std::uint64_t low = 0; // a to p
        std::uint64_t high = 0; // q to z, '
        std::uint32_t present = 0; // a bit for every symbol counted
        std::uint8_t count = 0;
        bool operator==(const Letters &other) const { return low == other.low && high == other.high; }
        unsigned of(unsigned symbol) const;
        bool add(unsigned symbol);
    };
    struct Entry
    {
        std::uint32_t offset = 0;
        std::uint8_t bytes = 0;
        // Its letters are not all countable (a letter outside Latin-1, a
        // combining mark): compared character by character at the query.
        bool uncounted = false;
    };

    void addLine(std::string_view line);
    template <typename Units>
    static bool countLetters(const Units &line, Letters &letters);
    std::size_t slotOf(const Letters &letters) const;
    void index();
    std::u16string textOf(const Entry &entry) const;

    std::string_view m_text;
    std::vector<Entry> m_entries;
    std::vector<Letters> m_letters;
    std::vector<std::uint32_t> m_uncounted;
    // Open hashing over the letters: a slot holds the first entry + 1, and
    // m_next every later one with the same slot.
    std::vector<std::uint32_t> m_slots;
    std::vector<std::uint32_t> m_next;
    std::size_t m_skippedLines = 0;
};
