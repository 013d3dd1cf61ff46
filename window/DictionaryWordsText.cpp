// SPDX-License-Identifier: GPL-3.0-or-later
#include "DictionaryWordsText.h"

#include <QLocale>

namespace {

char32_t firstCodePoint(const std::u16string &character)
{
    if (character.size() > 1 && QChar::isHighSurrogate(character[0]) && QChar::isLowSurrogate(character[1]))
        return QChar::surrogateToUcs4(character[0], character[1]);
    return character.empty() ? 0 : character[0];
}

QString shownSpelling(const Dictionary::Spelling &spelling)
{
    const QString text = QString::fromStdU16String(spelling.text);
    return spelling.name ? text + QStringLiteral(" (nome proprio)") : text;
}

} // namespace

bool hasLetter(const std::vector<std::u16string> &characters)
{
    for (const std::u16string &character : characters) {
        if (QChar::isLetter(firstCodePoint(character)))
            return true;
    }
    return false;
}

QString dictionaryRow(const Dictionary::Word &word)
{
    const QString arrangement = QString::fromStdU16String(word.arrangement);
    QStringList spellings;
    for (const Dictionary::Spelling &spelling : word.spellings)
        spellings << shownSpelling(spelling);
    const QString joined = spellings.join(QStringLiteral(", "));
    if (joined == arrangement)
        return arrangement;
    return arrangement + QStringLiteral(" → ") + joined;
}

QStringList dictionarySpellings(const std::vector<Dictionary::Word> &words)
{
    QStringList spellings;
    for (const Dictionary::Word &word : words) {
        for (const Dictionary::Spelling &spelling : word.spellings)
            spellings << QString::fromStdU16String(spelling.text);
    }
    return spellings;
}

QByteArray dictionarySpellingLines(const std::vector<Dictionary::Word> &words, const char *lineEnd)
{
    QByteArray text;
    for (const QString &spelling : dictionarySpellings(words)) {
        text += spelling.toUtf8();
        text += lineEnd;
    }
    return text;
}

QString dictionaryCountLine(qsizetype words, qsizetype listed, const QString &description)
{
    const QLocale italian(QLocale::Italian);
    return QStringLiteral("%1 %2 su %3 (%4)")
        .arg(italian.toString(qlonglong(words)), words == 1 ? QStringLiteral("parola") : QStringLiteral("parole"),
             italian.toString(qlonglong(listed)), description);
}
