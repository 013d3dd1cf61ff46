// SPDX-License-Identifier: GPL-3.0-or-later
#include "UserCharacters.h"

#include <unicode/brkiter.h>
#include <unicode/unistr.h>

#include <cstdio>
#include <cstdlib>
#include <memory>

namespace {

// Making a break iterator loads its rules, which costs far more than
// splitting a short text; a clone shares the rules that this one loaded.
const icu::BreakIterator &characterRules()
{
    static const std::unique_ptr<const icu::BreakIterator> rules = [] {
        UErrorCode status = U_ZERO_ERROR;
        std::unique_ptr<const icu::BreakIterator> made(
            icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
        if (U_FAILURE(status)) {
            std::fprintf(stderr, "vorteno: ICU has no character break rules (%s)\n", u_errorName(status));
            std::abort();
        }
        return made;
    }();
    return *rules;
}

char32_t firstCodePoint(const std::u16string &character)
{
    if (character.size() > 1 && QChar::isHighSurrogate(character[0]) && QChar::isLowSurrogate(character[1]))
        return QChar::surrogateToUcs4(character[0], character[1]);
    return character.empty() ? 0 : character[0];
}

} // namespace

void prepareUserCharacters()
{
    characterRules();
}

std::vector<std::u16string> userCharacters(const QString &text)
{
    // ICU, not QTextBoundaryFinder: Qt 6.4 tears a flag that follows an
    // emoji, ICU follows Unicode's rules to the letter.
    const std::unique_ptr<icu::BreakIterator> boundaries(characterRules().clone());
    const auto *units = reinterpret_cast<const char16_t *>(text.utf16());
    // Read-only alias: the text is not copied.
    const icu::UnicodeString unicode(false, units, static_cast<int32_t>(text.size()));
    boundaries->setText(unicode);

    std::vector<std::u16string> characters;
    std::int32_t start = boundaries->first();
    for (std::int32_t end = boundaries->next(); end != icu::BreakIterator::DONE; end = boundaries->next()) {
        characters.emplace_back(units + start, units + end);
        start = end;
    }
    return characters;
}

bool hasLetter(const std::vector<std::u16string> &characters)
{
    for (const std::u16string &character : characters) {
        if (QChar::isLetter(firstCodePoint(character)))
            return true;
    }
    return false;
}
