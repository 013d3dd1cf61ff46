// SPDX-License-Identifier: GPL-3.0-or-later
#include "Dictionary.h"

#include "CharacterFolding.h"
#include "UserCharacters.h"

#include <QString>
#include <QStringDecoder>
#include <QStringView>

#include <algorithm>
#include <bit>
#include <map>
#include <optional>

namespace {

constexpr unsigned Apostrophe = 26;
constexpr unsigned MostOfOneLetter = 15;
constexpr std::size_t LongestLine = 255;

// The letter of a to z, or the apostrophe, that a Latin-1 code point is
// once case and accents go; none for anything else.
std::optional<unsigned> symbolOf(char32_t c)
{
    if (c >= U'a' && c <= U'z')
        return c - U'a';
    if (c >= U'A' && c <= U'Z')
        return c - U'A';
    if (c == U'\'')
        return Apostrophe;
    if (c == 0xFF)
        return U'y' - U'a';
    if (c < 0xC0 || c > 0xFF)
        return std::nullopt;
    // U+00C0 to U+00DF, and their small letters 32 further on; Æ, Ð, ×,
    // Ø, Þ and ß are letters or signs of their own.
    static constexpr char bases[32] = {'a', 'a', 'a', 'a', 'a', 'a', 0, 'c', 'e', 'e', 'e', 'e', 'i', 'i', 'i', 'i',
                                       0, 'n', 'o', 'o', 'o', 'o', 'o', 0, 0, 'u', 'u', 'u', 'u', 'y', 0, 0};
    const char base = bases[(c - 0xC0) % 32];
    if (base == 0)
        return std::nullopt;
    return static_cast<unsigned>(base - 'a');
}

char32_t codeOf(char unit)
{
    return static_cast<unsigned char>(unit);
}

char32_t codeOf(QChar unit)
{
    return unit.unicode();
}

// Folding a character costs ICU's time; Latin-1, which nearly every entry
// is made of, is folded once.
const FoldedCharacter &foldedLatin1(char16_t c)
{
    static const std::vector<FoldedCharacter> table = [] {
        std::vector<FoldedCharacter> folded;
        for (char16_t unit = 0; unit < 0x100; ++unit)
            folded.push_back(foldCharacter(std::u16string_view(&unit, 1)));
        return folded;
    }();
    return table[c];
}

std::vector<FoldedCharacter> foldedCharactersOf(const std::u16string &text)
{
    std::vector<FoldedCharacter> folded;
    if (std::all_of(text.begin(), text.end(), [](char16_t c) { return c < 0x100; })) {
        for (const char16_t c : text)
            folded.push_back(foldedLatin1(c));
        return folded;
    }
    const QString characters = QString::fromStdU16String(text);
    for (const std::u16string &character : userCharacters(characters))
        folded.push_back(foldCharacter(character));
    return folded;
}

// The arrangements of the text's characters that spell the entry. Equal
// characters stand for each other, so only the first free one of them is
// tried: each arrangement comes out once, on its first positions, which
// are the ones that place it in the list.
class ArrangementSearch
{
public:
    ArrangementSearch(const std::vector<std::u16string> &characters, const std::vector<FoldedCharacter> &text,
                      const std::vector<bool> &blanks)
        : m_characters(characters)
        , m_text(text)
        , m_blanks(blanks)
    {
    }

    struct Found
    {
        std::vector<std::uint8_t> positions;
        bool exact = false;
    };

    std::vector<Found> spellingsOf(const std::vector<FoldedCharacter> &entry)
    {
        m_entry = &entry;
        m_found.clear();
        m_positions.assign(entry.size(), 0);
        search(0, 0, true);
        return std::move(m_found);
    }

private:
    bool standsForAnEarlier(std::size_t i, std::uint32_t used) const
    {
        for (std::size_t earlier = 0; earlier < i; ++earlier) {
            if (!(used & (1u << earlier)) && m_characters[earlier] == m_characters[i])
                return true;
        }
        return false;
    }

    void search(std::size_t place, std::uint32_t used, bool exact)
    {
        if (place == m_entry->size()) {
            m_found.push_back({m_positions, exact});
            return;
        }
        const FoldedCharacter &wanted = (*m_entry)[place];
        for (std::size_t i = 0; i < m_text.size(); ++i) {
            if ((used & (1u << i)) || standsForAnEarlier(i, used))
                continue;
            // A blank stands for a letter, not for an apostrophe.
            const bool fits = m_blanks[i] ? !wanted.withoutAccents.empty() && wanted.withoutAccents != u"'"
                                          : m_text[i].withoutAccents == wanted.withoutAccents;
            if (!fits)
                continue;
            m_positions[place] = static_cast<std::uint8_t>(i);
            search(place + 1, used | (1u << i), exact && (m_blanks[i] || m_text[i].exact == wanted.exact));
        }
    }

    const std::vector<std::u16string> &m_characters;
    const std::vector<FoldedCharacter> &m_text;
    const std::vector<bool> &m_blanks;
    const std::vector<FoldedCharacter> *m_entry = nullptr;
    std::vector<std::uint8_t> m_positions;
    std::vector<Found> m_found;
};

} // namespace

unsigned Dictionary::Letters::of(unsigned symbol) const
{
    return symbol < 16 ? (low >> (4 * symbol)) & 0xF : (high >> (4 * (symbol - 16))) & 0xF;
}

bool Dictionary::Letters::add(unsigned symbol)
{
    if (of(symbol) == MostOfOneLetter)
        return false;
    if (symbol < 16)
        low += std::uint64_t{1} << (4 * symbol);
    else
        high += std::uint64_t{1} << (4 * (symbol - 16));
    present |= 1u << symbol;
    ++count;
    return true;
}

Dictionary::Dictionary(std::string_view text)
    : m_text(text)
{
    if (m_text.substr(0, 3) == "\xEF\xBB\xBF")
        m_text.remove_prefix(3);
    for (std::size_t start = 0; start < m_text.size();) {
        std::size_t end = m_text.find('\n', start);
        if (end == std::string_view::npos)
            end = m_text.size();
        addLine(m_text.substr(start, end - start));
        start = end + 1;
    }
    index();
}

void Dictionary::addLine(std::string_view line)
{
    const char *lineStart = line.data();
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ' || line.back() == '\t'))
        line.remove_suffix(1);
    if (line.empty())
        return;
    if (line.size() > LongestLine) {
        ++m_skippedLines;
        return;
    }
    Letters letters;
    bool counted = false;
    // Most entries are ASCII, which needs no decoding; the rest goes
    // through Qt's decoder, which checks the line as the standard asks.
    if (std::all_of(line.begin(), line.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; })) {
        counted = countLetters(line, letters);
    } else {
        QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        const QString decoded = decoder(QByteArrayView(line.data(), static_cast<qsizetype>(line.size())));
        if (decoder.hasError()) {
            ++m_skippedLines;
            return;
        }
        counted = countLetters(decoded, letters);
    }
    Entry entry;
    entry.offset = static_cast<std::uint32_t>(lineStart - m_text.data());
    entry.bytes = static_cast<std::uint8_t>(line.size());
    entry.uncounted = !counted;
    if (entry.uncounted)
        m_uncounted.push_back(static_cast<std::uint32_t>(m_entries.size()));
    m_entries.push_back(entry);
    m_letters.push_back(letters);
}

// Every letter the index counts is one unit of ASCII or of UTF-16: a
// surrogate is none of them.
template <typename Units>
bool Dictionary::countLetters(const Units &line, Letters &letters)
{
    for (const auto unit : line) {
        const std::optional<unsigned> symbol = symbolOf(codeOf(unit));
        if (!symbol || !letters.add(*symbol))
            return false;
    }
    return true;
}

std::size_t Dictionary::slotOf(const Letters &letters) const
{
    const std::uint64_t hash = (letters.low * 0x9E3779B97F4A7C15ull) ^ (letters.high * 0xC2B2AE3D27D4EB4Full);
    return static_cast<std::size_t>(hash ^ (hash >> 29)) & (m_slots.size() - 1);
}

void Dictionary::index()
{
    m_slots.assign(std::bit_ceil(std::max<std::size_t>(m_entries.size(), 16)), 0);
    m_next.assign(m_entries.size(), 0);
    // From the last entry back, so that each chain runs in the list's order.
    for (std::size_t e = m_entries.size(); e-- > 0;) {
        if (m_entries[e].uncounted)
            continue;
        std::uint32_t &slot = m_slots[slotOf(m_letters[e])];
        m_next[e] = slot;
        slot = static_cast<std::uint32_t>(e + 1);
    }
}

std::u16string Dictionary::textOf(const Entry &entry) const
{
    return QString::fromUtf8(m_text.data() + entry.offset, entry.bytes).toStdU16String();
}

std::vector<Dictionary::Word> Dictionary::wordsAmong(const Query &query) const
{
    const std::vector<std::u16string> &characters = query.characters;
    const std::size_t n = characters.size();
    const std::size_t shortest = query.shortest == 0 ? n : std::min(query.shortest, n);
    std::vector<FoldedCharacter> text;
    std::vector<bool> blanks;
    Letters known;
    std::size_t wildcards = 0;
    for (const std::u16string &character : characters) {
        const bool isBlank = query.wildcards && character == u"?";
        blanks.push_back(isBlank);
        text.push_back(foldCharacter(character));
        if (isBlank) {
            ++wildcards;
            continue;
        }
        // Characters that are no letter (a digit, an emoji) are no part of
        // the counted entries; they still rule out the full-length ones.
        const std::u16string &withoutAccents = text.back().withoutAccents;
        if (withoutAccents.size() == 1) {
            if (const std::optional<unsigned> symbol = symbolOf(withoutAccents.front()))
                known.add(*symbol);
        }
    }

    // The entries whose letters can be the text's: equal letters for the
    // arrangements of every character, and otherwise fewer of each, the
    // blanks making up for what is missing.
    std::vector<std::uint32_t> candidates;
    if (wildcards == 0 && shortest == n) {
        if (known.count == n) {
            for (std::uint32_t e = m_slots[slotOf(known)]; e != 0; e = m_next[e - 1]) {
                if (m_letters[e - 1] == known)
                    candidates.push_back(e - 1);
            }
        }
    } else {
        for (std::uint32_t e = 0; e < m_entries.size(); ++e) {
            const Letters &letters = m_letters[e];
            if (m_entries[e].uncounted || letters.count < shortest || letters.count > n
                || static_cast<std::size_t>(std::popcount(letters.present & ~known.present)) > wildcards)
                continue;
            std::size_t missing = 0;
            for (std::uint32_t symbols = letters.present; symbols != 0; symbols &= symbols - 1) {
                const unsigned symbol = static_cast<unsigned>(std::countr_zero(symbols));
                missing += letters.of(symbol) > known.of(symbol) ? letters.of(symbol) - known.of(symbol) : 0;
            }
            if (missing <= wildcards)
                candidates.push_back(e);
        }
    }
    candidates.insert(candidates.end(), m_uncounted.begin(), m_uncounted.end());
    std::sort(candidates.begin(), candidates.end());

    struct Found
    {
        std::vector<std::uint8_t> positions;
        std::vector<Spelling> exact;
        std::vector<Spelling> withoutAccents;
    };
    std::map<std::u16string, Found> found;
    ArrangementSearch search(characters, text, blanks);
    for (const std::uint32_t e : candidates) {
        const std::u16string spelling = textOf(m_entries[e]);
        const std::vector<FoldedCharacter> entry = foldedCharactersOf(spelling);
        if (entry.size() < shortest || entry.size() > n)
            continue;
        for (const ArrangementSearch::Found &arrangement : search.spellingsOf(entry)) {
            std::u16string word;
            for (const std::uint8_t position : arrangement.positions)
                word += characters[position];
            Found &f = found[word];
            f.positions = arrangement.positions;
            std::vector<Spelling> &spellings = arrangement.exact ? f.exact : f.withoutAccents;
            const auto isThisSpelling = [&](const Spelling &s) { return s.text == spelling; };
            const bool seen = std::any_of(f.exact.begin(), f.exact.end(), isThisSpelling)
                || std::any_of(f.withoutAccents.begin(), f.withoutAccents.end(), isThisSpelling);
            if (!seen)
                spellings.push_back({spelling, arrangement.exact, startsWithCapital(spelling)});
        }
    }

    std::vector<std::pair<const std::u16string *, Found *>> ordered;
    for (auto &[word, f] : found)
        ordered.emplace_back(&word, &f);
    std::sort(ordered.begin(), ordered.end(), [](const auto &a, const auto &b) {
        if (a.second->positions.size() != b.second->positions.size())
            return a.second->positions.size() > b.second->positions.size();
        return a.second->positions < b.second->positions;
    });
    // An entry is shown once, at the first arrangement that spells it: with
    // blanks, or letters that fold alike, several can.
    std::vector<Word> words;
    std::vector<std::u16string> shown;
    for (const auto &[word, f] : ordered) {
        Word w{*word, {}};
        for (std::vector<Spelling> *spellings : {&f->exact, &f->withoutAccents}) {
            for (Spelling &spelling : *spellings) {
                if (std::find(shown.begin(), shown.end(), spelling.text) != shown.end())
                    continue;
                shown.push_back(spelling.text);
                w.spellings.push_back(std::move(spelling));
            }
        }
        if (!w.spellings.empty())
            words.push_back(std::move(w));
    }
    return words;
}
