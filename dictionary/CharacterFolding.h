// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <string_view>

// One user-perceived character as the dictionary compares it.
struct FoldedCharacter
{
    // Full case folding, composed: "À" and "à" are the same, "a" is not.
    std::u16string exact;
    // The same without its accents: "à" and "a" are the same.
    std::u16string withoutAccents;
};

FoldedCharacter foldCharacter(std::u16string_view character);

// Whether the character starts with a capital, as a proper name does.
bool startsWithCapital(std::u16string_view text);
