// SPDX-License-Identifier: GPL-3.0-or-later
#include "UserCharacters.h"

#include <unicode/brkiter.h>
#include <unicode/unistr.h>

#include <cstdio>
#include <cstdlib>
#include <memory>

std::vector<std::u16string> userCharacters(const QString &text)
{
    // ICU, not QTextBoundaryFinder: Qt 6.4 tears a flag that follows an
    // emoji, ICU follows Unicode's rules to the letter.
    UErrorCode status = U_ZERO_ERROR;
    const std::unique_ptr<icu::BreakIterator> boundaries(
        icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
    if (U_FAILURE(status)) {
        std::fprintf(stderr, "vorteno: ICU has no character break rules (%s)\n", u_errorName(status));
        std::abort();
    }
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
