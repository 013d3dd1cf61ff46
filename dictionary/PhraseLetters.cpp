// SPDX-License-Identifier: GPL-3.0-or-later
#include "PhraseLetters.h"

#include "CharacterFolding.h"
#include "UserCharacters.h"

#include <QList>
#include <QStringView>

#include <algorithm>
#include <bit>
#include <vector>

namespace {

constexpr std::uint64_t HighBits = 0x8080808080808080ull;

// What a folded character is to the search.
enum class Kind { Letter, Ignored, Other };

bool isIgnored(char16_t c)
{
    // Blanks, the apostrophe in its typewriter and typographic forms, and
    // the hyphens: what joins or parts words, not a letter of them.
    return c == u' ' || c == u'\t' || c == u'\'' || c == u'\u2019' || c == u'\u02BC' || c == u'-' || c == u'\u2010'
        || c == u'\u2011' || c == u'\u00A0';
}

// Adds the letters of one folded character; false where it holds anything
// else.
bool addFolded(std::u16string_view withoutAccents, FoldedLetters &letters)
{
    for (const char16_t c : withoutAccents) {
        if (c >= u'a' && c <= u'z')
            letters.add(c - u'a');
        else if (!isIgnored(c))
            return false;
    }
    return true;
}

// In ASCII every character stands alone and folds to its lower case:
// ICU's rules, which take a while to load, are for the rest.
char16_t foldedAscii(char16_t unit)
{
    return unit >= u'A' && unit <= u'Z' ? char16_t(unit - u'A' + u'a') : unit;
}

// Latin-1 is nearly every entry: each of its other characters is folded
// once.
const std::vector<std::u16string> &foldedLatin1()
{
    static const std::vector<std::u16string> table = [] {
        std::vector<std::u16string> folded;
        for (char16_t unit = 0x80; unit < 0x100; ++unit)
            folded.push_back(foldCharacter(std::u16string_view(&unit, 1)).withoutAccents);
        return folded;
    }();
    return table;
}

} // namespace

void PhraseLetters::add(unsigned letter)
{
    lanes[letter / 8] += std::uint64_t{1} << (8 * (letter % 8));
    present |= 1u << letter;
    ++count;
}

void FoldedLetters::add(unsigned letter)
{
    counts.add(letter);
    sequence.push_back(static_cast<char>('a' + letter));
}

// Every count is below 128, so the high bit of each byte catches its
// borrow and no borrow crosses into the next count.
bool PhraseLetters::contains(const PhraseLetters &other) const
{
    if ((other.present & ~present) != 0)
        return false;
    for (std::size_t i = 0; i < lanes.size(); ++i) {
        if ((((lanes[i] | HighBits) - other.lanes[i]) & HighBits) != HighBits)
            return false;
    }
    return true;
}

PhraseLetters PhraseLetters::without(const PhraseLetters &other) const
{
    PhraseLetters left;
    for (std::size_t i = 0; i < lanes.size(); ++i) {
        left.lanes[i] = lanes[i] - other.lanes[i];
        for (std::uint64_t l = left.lanes[i]; l != 0;) {
            const unsigned byte = static_cast<unsigned>(std::countr_zero(l)) / 8;
            left.present |= 1u << (8 * i + byte);
            l &= ~(std::uint64_t{0xFF} << (8 * byte));
        }
    }
    left.count = count - other.count;
    return left;
}

PhraseText readPhraseText(const QString &text)
{
    PhraseText read;
    // False once the text is refused.
    const auto take = [&](std::u16string_view character, std::u16string_view withoutAccents) {
        if (!addFolded(withoutAccents, read.letters)) {
            read.refusal = PhraseText::Refusal::NotALetter;
            read.notALetter = QStringView(character).toUcs4().value(0);
            return false;
        }
        // Counted as it comes, so that a text of a million letters is
        // refused after 25 of them.
        if (read.letters.counts.count > PhraseLetters::MostLetters) {
            read.refusal = PhraseText::Refusal::TooLong;
            return false;
        }
        return true;
    };
    if (std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 0x80; })) {
        for (const QChar c : text) {
            const char16_t unit = c.unicode();
            const char16_t folded = foldedAscii(unit);
            if (!take(std::u16string_view(&unit, 1), std::u16string_view(&folded, 1)))
                return read;
        }
    } else {
        for (const std::u16string &character : userCharacters(text)) {
            if (!take(character, foldCharacter(character).withoutAccents))
                return read;
        }
    }
    if (read.letters.counts.count == 0)
        read.refusal = PhraseText::Refusal::Empty;
    return read;
}

std::optional<FoldedLetters> entryLetters(std::u16string_view entry)
{
    FoldedLetters letters;
    if (std::all_of(entry.begin(), entry.end(), [](char16_t c) { return c < 0x100; })) {
        for (const char16_t c : entry) {
            const char16_t ascii = foldedAscii(c);
            const std::u16string_view folded = c < 0x80 ? std::u16string_view(&ascii, 1) : foldedLatin1()[c - 0x80];
            if (!addFolded(folded, letters) || letters.counts.count > PhraseLetters::MostLetters)
                return std::nullopt;
        }
    } else {
        for (const std::u16string &character : userCharacters(QString::fromStdU16String(std::u16string(entry)))) {
            if (!addFolded(foldCharacter(character).withoutAccents, letters) || letters.counts.count > PhraseLetters::MostLetters)
                return std::nullopt;
        }
    }
    if (letters.counts.count == 0)
        return std::nullopt;
    return letters;
}
