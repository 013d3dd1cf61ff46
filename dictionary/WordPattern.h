// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <string>
#include <string_view>
#include <utility>
#include <vector>

// A crossword solver's pattern, "?A??": one user-perceived character a
// place, ? for any character, and any other character standing at its
// place, compared as the dictionary compares letters: case aside, then
// accents aside too (?A?? fits ramo and ràmo, not Roma). One thread at a
// time: it remembers the characters it folded.
class WordPattern
{
public:
    // The pattern's characters, as userCharacters() splits it.
    explicit WordPattern(const std::vector<std::u16string> &characters);

    std::size_t length() const { return m_places.size(); }
    bool fits(const std::vector<std::u16string> &characters) const;
    // Splits the text into user-perceived characters first.
    bool fits(std::u16string_view text) const;

private:
    // Each place's character folded and without accents; empty for "?".
    std::vector<std::u16string> m_places;
    static constexpr std::size_t MostRemembered = 16;
    const std::u16string &foldedOnce(const std::u16string &character) const;
    mutable std::vector<std::pair<std::u16string, std::u16string>> m_met;
};
