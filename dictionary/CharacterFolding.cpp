// SPDX-License-Identifier: GPL-3.0-or-later
#include "CharacterFolding.h"

#include <unicode/normalizer2.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>
#include <unicode/utf16.h>

namespace {

std::u16string toStd(const icu::UnicodeString &text)
{
    return std::u16string(reinterpret_cast<const char16_t *>(text.getBuffer()), static_cast<std::size_t>(text.length()));
}

} // namespace

FoldedCharacter foldCharacter(std::u16string_view character)
{
    UErrorCode status = U_ZERO_ERROR;
    const icu::Normalizer2 *composed = icu::Normalizer2::getNFCInstance(status);
    const icu::Normalizer2 *decomposed = icu::Normalizer2::getNFDInstance(status);
    icu::UnicodeString folded(character.data(), static_cast<int32_t>(character.size()));
    folded.foldCase(U_FOLD_CASE_DEFAULT);
    if (U_FAILURE(status))
        return {std::u16string(character), std::u16string(character)};

    const icu::UnicodeString exact = composed->normalize(folded, status);
    const icu::UnicodeString parts = decomposed->normalize(folded, status);
    icu::UnicodeString bare;
    for (int32_t i = 0; i < parts.length();) {
        const UChar32 c = parts.char32At(i);
        if (u_charType(c) != U_NON_SPACING_MARK)
            bare.append(c);
        i += U16_LENGTH(c);
    }
    const icu::UnicodeString withoutAccents = composed->normalize(bare, status);
    if (U_FAILURE(status))
        return {std::u16string(character), std::u16string(character)};
    return {toStd(exact), toStd(withoutAccents)};
}

bool startsWithCapital(std::u16string_view text)
{
    if (text.empty())
        return false;
    UChar32 first = 0;
    std::size_t i = 0;
    U16_NEXT(text.data(), i, text.size(), first);
    return u_isupper(first) || u_istitle(first);
}
