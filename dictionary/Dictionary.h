// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

// A word list, one entry a line, each entry kept as the numbers of its
// user-perceived characters: every distinct character of the list is folded
// once, when the list is loaded, whatever its script, and a query compares
// numbers only.
//
// A text's characters match an entry's when they are the same once case is
// folded (ROMA, Roma), or, in a second pass, once accents go too (CITTA,
// città); an apostrophe is a character like any other, so an entry with one
// matches only a text with one.
class Dictionary
{
public:
    // No text the program takes has more characters: longer entries are
    // counted, and never a match.
    static constexpr std::size_t LongestWord = 8;

    // The entries a dictionary keeps for its queries; the others are
    // counted, and never a match. A run that asks for one word keeps those
    // it can spell only: of its answers' lengths, made of its characters;
    // most lines are then counted without being read one by one.
    struct Kept
    {
        // In characters; shortest at most longest.
        std::size_t shortest = 1;
        std::size_t longest = LongestWord;
        // The characters of every query to come, none of them a blank;
        // empty: any.
        std::vector<std::u16string> characters;
        bool holdsLength(std::size_t length) const { return length - shortest <= longest - shortest; }
    };

    // The list's UTF-8 text; the dictionary keeps what it needs of it. A
    // byte order mark, CR LF line ends, blank lines and blanks after a word
    // are taken in stride; a line that is not UTF-8, holds a control
    // character or is longer than LongestLine bytes is left out and counted.
    explicit Dictionary(std::string_view text);
    Dictionary(std::string_view text, Kept kept);
    // An empty one, to be given the list a piece at a time.
    explicit Dictionary(Kept kept);
    // The next lines of the list, each whole: the last one may lack its
    // newline only where the list ends. A byte order mark is taken at the
    // start of the list only.
    void addLines(std::string_view lines);

    std::size_t entryCount() const { return m_entryCount; }

    struct SkippedLines
    {
        std::size_t notUtf8 = 0;
        std::size_t withControlCharacters = 0; // NUL, a tab, an escape, ...
        std::size_t tooLong = 0; // over LongestLine bytes
        std::size_t total() const { return notUtf8 + withControlCharacters + tooLong; }
    };
    static constexpr std::size_t LongestLine = 512;
    const SkippedLines &skipped() const { return m_skipped; }
    std::size_t skippedLines() const { return m_skipped.total(); }
    // Whether most of the list's bytes are lines of text: a UTF-16 or a
    // binary file is not.
    bool isMostlyText() const { return m_notTextBytes * 2 <= m_lineBytes; }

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
        // At most LongestWord; a longer text matches nothing.
        std::vector<std::u16string> characters;
        // Arrangements of fewer characters too, down to this many; 0 takes
        // only arrangements of them all.
        std::size_t shortest = 0;
        // "?" stands for any one letter: a character whose base is a letter
        // by Unicode, accented or not; never a digit, a sign or a blank.
        bool wildcards = false;
    };

    // What a dictionary keeps that is to answer this query only.
    static Kept keptFor(const Query &query);

    // The arrangements that are words, each entry once, at the first
    // arrangement that spells it: the longest first, then in the order the
    // list shows them (by the positions of their characters). The query's
    // lengths must be among those kept.
    std::vector<Word> wordsAmong(const Query &query) const;

    // Keeps the entries ordered by their letters too (accents and case
    // aside): a query of whole words without blanks then reads only the
    // entries with its letters, not every entry. Worth its ~10 ms and
    // 12 bytes an entry for a run of many words.
    void indexByLetters();

private:
    using Id = std::uint32_t;
    static constexpr Id Absent = ~Id{0};

    struct Character
    {
        std::u16string text;
        Id exact = 0; // full case folding, composed
        Id plain = 0; // the same without its accents
        bool letter = false;
        bool capital = false;
    };

    // The entries' characters, one number each, in as few bytes as the
    // list's distinct characters allow.
    class IdPool
    {
    public:
        void reserve(std::size_t count);
        // Called for every short entry of the list, so kept small: the
        // caller knows the largest number already.
        void append(const Id *ids, std::size_t count, Id largest)
        {
            if (largest > m_fits)
                widenFor(largest);
            if (m_width == 1)
                m_narrow.insert(m_narrow.end(), ids, ids + count);
            else if (m_width == 2)
                m_middle.insert(m_middle.end(), ids, ids + count);
            else
                m_wide.insert(m_wide.end(), ids, ids + count);
            m_size += count;
        }
        std::size_t size() const { return m_size; }
        int width() const { return m_width; }
        const std::uint8_t *narrow() const { return m_narrow.data(); }
        const std::uint16_t *middle() const { return m_middle.data(); }
        const std::uint32_t *wide() const { return m_wide.data(); }

    private:
        void widenFor(Id largest);

        int m_width = 1;
        Id m_fits = 0xFF; // the largest number of the width
        std::size_t m_size = 0;
        std::size_t m_reserved = 0;
        std::vector<std::uint8_t> m_narrow;
        std::vector<std::uint16_t> m_middle;
        std::vector<std::uint32_t> m_wide;
    };

    void addLine(std::string_view line);
    Id characterOf(std::u16string_view text);
    Id singleCodePoint(char32_t c)
    {
        const Id id = c < 0x10000 ? m_plane0[c] : Absent;
        return id < Control ? id : metCodePoint(c);
    }
    Id metCodePoint(char32_t c);
    Id added(std::u16string_view text);
    static Id classOf(std::unordered_map<std::u16string, Id> &classes, const std::u16string &folded);
    template <typename Unit>
    std::vector<Word> search(const Unit *ids, const Query &query) const;
    template <typename Unit>
    std::u16string textOf(const Unit *ids, std::size_t entry) const;
    template <typename Unit>
    void indexByLetters(const Unit *ids);
    // The same for the same letters, whatever their order.
    static std::uint64_t lettersKey(std::array<Id, LongestWord> plain, std::size_t count);

    std::vector<Character> m_characters;
    std::vector<Id> m_plainOf; // m_characters' plain classes, side by side
    // Characters of one code point that is a user-perceived character of
    // its own wherever it stands: those of the Basic Multilingual Plane by
    // their code point, the rest by a lookup. Absent: not yet met; Complex:
    // it joins its neighbours (a combining mark, a joiner); Control: no
    // entry holds one.
    static constexpr Id Complex = Absent - 1;
    static constexpr Id Control = Absent - 2;
    std::vector<Id> m_plane0;
    std::unordered_map<char32_t, Id> m_otherPlanes;
    std::unordered_map<std::u16string, Id> m_clusters;
    std::unordered_map<std::u16string, Id> m_exactClasses;
    std::unordered_map<std::u16string, Id> m_plainClasses;

    IdPool m_ids;
    std::vector<std::uint32_t> m_starts; // where each kept entry's ids start; one more at the end
    // (key of its letters, entry), in that order, once indexByLetters() has run.
    std::vector<std::pair<std::uint64_t, std::uint32_t>> m_byLetters;
    std::size_t m_entryCount = 0;
    Kept m_kept;
    // The printable ASCII bytes a kept entry may hold (all, without
    // characters): a plain line with another is counted at once. A blank,
    // which may end a line and is then no part of its entry, is always
    // among the letters, which are compared with the byte's 0x20 bit set,
    // so that both cases match.
    struct AsciiBytes
    {
        static constexpr std::size_t MostLetters = LongestWord + 1;
        bool all = true;
        std::array<unsigned char, MostLetters> letters{' '};
        std::size_t letterCount = 1;
        std::array<unsigned char, MostLetters> others{};
        std::size_t otherCount = 0;
        bool holds(unsigned char byte) const;
    };
    AsciiBytes m_allowed;
    bool m_atStart = true;
    SkippedLines m_skipped;
    std::size_t m_lineBytes = 0;
    std::size_t m_notTextBytes = 0;
};
