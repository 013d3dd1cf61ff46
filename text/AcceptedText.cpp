// SPDX-License-Identifier: GPL-3.0-or-later
#include "AcceptedText.h"

#include "UserCharacters.h"

AcceptedText acceptText(const QString &text)
{
    if (text.isEmpty())
        return {AcceptedText::Refusal::Empty, {}};
    // Longer than the bound means too long whatever the characters are, and
    // such a text is not worth splitting.
    if (static_cast<std::size_t>(text.size()) > AcceptedText::MaximumUnits)
        return {AcceptedText::Refusal::TooLong, {}};
    std::vector<std::u16string> characters = userCharacters(text);
    if (characters.size() > AcceptedText::MaximumCharacters)
        return {AcceptedText::Refusal::TooLong, {}};
    return {AcceptedText::Refusal::None, std::move(characters)};
}

QString refusalMessage(AcceptedText::Refusal refusal)
{
    switch (refusal) {
    case AcceptedText::Refusal::Empty:
        return QStringLiteral("Non hai inserito nessun carattere");
    case AcceptedText::Refusal::TooLong:
        return QStringLiteral("Puoi inserire fino a un massimo di otto caratteri!");
    case AcceptedText::Refusal::None:
        break;
    }
    return {};
}
