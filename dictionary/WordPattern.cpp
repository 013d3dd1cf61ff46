// SPDX-License-Identifier: GPL-3.0-or-later
#include "WordPattern.h"

#include "CharacterFolding.h"
#include "UserCharacters.h"

WordPattern::WordPattern(const std::vector<std::u16string> &characters)
{
    m_places.reserve(characters.size());
    for (const std::u16string &character : characters)
        m_places.push_back(character == u"?" ? std::u16string() : foldCharacter(character).withoutAccents);
}

bool WordPattern::fits(const std::vector<std::u16string> &characters) const
{
    if (characters.size() != m_places.size())
        return false;
    for (std::size_t i = 0; i < characters.size(); ++i) {
        if (!m_places[i].empty() && foldedOnce(characters[i]) != m_places[i])
            return false;
    }
    return true;
}

// An arrangement's characters are those of one word, met again and again.
const std::u16string &WordPattern::foldedOnce(const std::u16string &character) const
{
    for (const auto &[met, folded] : m_met) {
        if (met == character)
            return folded;
    }
    if (m_met.size() == MostRemembered)
        m_met.clear();
    return m_met.emplace_back(character, foldCharacter(character).withoutAccents).second;
}

bool WordPattern::fits(std::u16string_view text) const
{
    return fits(userCharacters(QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size()))));
}
