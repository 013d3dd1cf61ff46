// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <string>
#include <vector>

// The text split into user-perceived characters (grapheme clusters), so that
// a surrogate pair or a letter with its combining marks stays one character.
std::vector<std::u16string> userCharacters(const QString &text);

// Loads what the split needs, so that the first split costs no more than the next.
void prepareUserCharacters();

// True when some character starts with a letter: a text of digits and signs
// alone can be no word of a dictionary.
bool hasLetter(const std::vector<std::u16string> &characters);
