// SPDX-License-Identifier: GPL-3.0-or-later
// The text rules on any UTF-16 text: the split into user-perceived
// characters and what acceptText makes of it.
#include "AcceptedText.h"
#include "Require.h"
#include "UserCharacters.h"

#include <QString>

#include <unicode/uchar.h>
#include <unicode/utf16.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace {

// Pairs of bytes, low byte first: every unit can occur, a lone surrogate too.
std::u16string unitsOf(const std::uint8_t *data, std::size_t size)
{
    std::u16string units(size / 2, u'\0');
    for (std::size_t i = 0; i < units.size(); ++i)
        units[i] = static_cast<char16_t>(data[2 * i] | data[2 * i + 1] << 8);
    return units;
}

std::int32_t breakClassOf(UChar32 codePoint)
{
    return u_getIntPropertyValue(codePoint, UCHAR_GRAPHEME_CLUSTER_BREAK);
}

// ICU is not instrumented, so libFuzzer sees nothing of the rules it
// follows. Counters in this section are coverage to it: one for each pair
// of classes around each place, broken or not, lead it to texts that
// bring the rules into play.
constexpr std::size_t BreakClasses = 32;
__attribute__((used, section("__libfuzzer_extra_counters")))
std::uint8_t placesSeen[BreakClasses][BreakClasses][2];

void countPlace(std::int32_t before, std::int32_t after, bool broken)
{
    require(before >= 0 && after >= 0 && static_cast<std::size_t>(before) < BreakClasses
                && static_cast<std::size_t>(after) < BreakClasses,
            "a class of grapheme cluster break unknown here");
    std::uint8_t &counter = placesSeen[before][after][broken];
    if (counter < UINT8_MAX)
        ++counter;
}

bool isControlClass(std::int32_t breakClass)
{
    return breakClass == U_GCB_CONTROL || breakClass == U_GCB_CR || breakClass == U_GCB_LF;
}

// The rules of Unicode's grapheme clusters (UAX #29) that hold whatever
// else the text holds: the rules before them that could break a place
// apply only next to controls, CR and LF.
void checkBoundaryRules(const std::u16string &units, const std::vector<bool> &isBoundary)
{
    const auto length = static_cast<std::int32_t>(units.size());
    for (std::int32_t offset = 1; offset < length; ++offset) {
        const bool broken = isBoundary[static_cast<std::size_t>(offset)];
        if (U16_IS_LEAD(units[offset - 1]) && U16_IS_TRAIL(units[offset])) {
            require(!broken, "a boundary between a high surrogate and its low surrogate");
            continue;
        }
        UChar32 before;
        std::int32_t beforeOffset = offset;
        U16_PREV(units.data(), 0, beforeOffset, before);
        UChar32 after;
        std::int32_t afterOffset = offset;
        U16_NEXT(units.data(), afterOffset, length, after);

        const std::int32_t beforeClass = breakClassOf(before);
        const std::int32_t afterClass = breakClassOf(after);
        countPlace(beforeClass, afterClass, broken);
        if (before == u'\r' && after == u'\n')
            require(!broken, "a boundary between CR and LF");
        else if (isControlClass(beforeClass) || isControlClass(afterClass))
            require(broken, "no boundary next to a control, CR or LF");
        else if (afterClass == U_GCB_EXTEND || afterClass == U_GCB_ZWJ || afterClass == U_GCB_SPACING_MARK)
            require(!broken, "a boundary before a mark or a joiner");
    }
}

std::vector<std::u16string> checkedUserCharacters(const QString &text, const std::u16string &units)
{
    const std::vector<std::u16string> pieces = userCharacters(text);
    std::u16string joined;
    for (const std::u16string &piece : pieces) {
        require(!piece.empty(), "an empty character");
        joined += piece;
    }
    require(joined == units, "the characters do not join back to the text");

    std::vector<bool> isBoundary(units.size() + 1, false);
    std::size_t end = 0;
    for (const std::u16string &piece : pieces)
        isBoundary[end += piece.size()] = true;
    checkBoundaryRules(units, isBoundary);
    return pieces;
}

void checkAcceptance(const QString &text, const std::vector<std::u16string> &pieces)
{
    const AcceptedText accepted = acceptText(text);
    if (text.isEmpty()) {
        require(accepted.refusal == AcceptedText::Refusal::Empty, "an empty text not refused as empty");
        require(accepted.characters.empty(), "characters of a refused text");
        return;
    }
    if (static_cast<std::size_t>(text.size()) > AcceptedText::MaximumUnits
        || pieces.size() > AcceptedText::MaximumCharacters) {
        require(accepted.refusal == AcceptedText::Refusal::TooLong, "a text over a bound not refused as too long");
        require(accepted.characters.empty(), "characters of a refused text");
        return;
    }
    require(accepted.refusal == AcceptedText::Refusal::None, "a text within the bounds refused");
    require(accepted.characters == pieces, "accepted characters other than the split's");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const std::u16string units = unitsOf(data, size);
    // The units as they are: no byte order mark read, no surrogate repaired.
    const QString text(reinterpret_cast<const QChar *>(units.data()), static_cast<qsizetype>(units.size()));
    require(static_cast<std::size_t>(text.size()) == units.size(), "the text lost units");
    checkAcceptance(text, checkedUserCharacters(text, units));
    return 0;
}
