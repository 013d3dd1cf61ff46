// SPDX-License-Identifier: GPL-3.0-or-later
#include "DictionaryWordsText.h"

#include <QLocale>

namespace {

QString shownSpelling(const Dictionary::Spelling &spelling)
{
    const QString text = QString::fromStdU16String(spelling.text);
    return spelling.name ? text + QStringLiteral(" (nome proprio)") : text;
}

} // namespace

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
    const QStringList spellings = dictionarySpellings(words);
    return utf8Lines(spellings.size(), [&spellings](qsizetype i) { return spellings[i]; }, lineEnd);
}

QString dictionaryCountLine(qsizetype words, qsizetype listed, const QString &description)
{
    const QLocale italian(QLocale::Italian);
    return QStringLiteral("%1 %2 su %3 (%4)")
        .arg(italian.toString(qlonglong(words)), words == 1 ? QStringLiteral("parola") : QStringLiteral("parole"),
             italian.toString(qlonglong(listed)), description);
}
