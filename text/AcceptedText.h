// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <cstddef>
#include <string>
#include <vector>

// The checks a text passes before it is permuted, shared by the window and
// the command line.
struct AcceptedText
{
    enum class Refusal { None, Empty, TooLong };

    // At most eight user-perceived characters...
    static constexpr std::size_t MaximumCharacters = 8;
    // ...of at most 160 UTF-16 units in all. A character has no length
    // limit of its own, so eight of them could fill gigabytes; 8! words of
    // 160 units take 12.9 MB. Twenty units a character hold eight of the
    // longest emoji sequences (a family of four with a skin tone each has
    // 19) or eight letters with nineteen accents each.
    static constexpr std::size_t MaximumUnits = 160;

    Refusal refusal = Refusal::None;
    // One element per user-perceived character, when accepted.
    std::vector<std::u16string> characters;
};

AcceptedText acceptText(const QString &text);

// What the user is told when a text is refused.
QString refusalMessage(AcceptedText::Refusal refusal);
