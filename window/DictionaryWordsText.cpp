// SPDX-License-Identifier: GPL-3.0-or-later
#include "DictionaryWordsText.h"

#include <QLocale>

#include <unordered_set>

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

qsizetype timesListed(const std::vector<Dictionary::Word> &words, const WordRecords &listed)
{
    std::unordered_set<std::u16string_view> arrangements;
    arrangements.reserve(words.size());
    for (const Dictionary::Word &word : words)
        arrangements.insert(word.arrangement);
    qsizetype times = 0;
    for (std::size_t row = 0; row < listed.size(); ++row)
        times += arrangements.count(listed[row]) != 0 ? 1 : 0;
    return times;
}

QString dictionaryCountLine(qsizetype words, qsizetype times, qsizetype listed, const QString &description,
                            const QString &schema)
{
    const QLocale italian(QLocale::Italian);
    QString found = italian.toString(qlonglong(words)) + (words == 1 ? QStringLiteral(" parola") : QStringLiteral(" parole"));
    if (times > words)
        found += QStringLiteral(" (%1 volte)").arg(italian.toString(qlonglong(times)));
    const QString among = italian.toString(qlonglong(listed));
    if (!schema.isEmpty())
        return QStringLiteral("%1 su %2 con lo schema %3 (%4)").arg(found, among, schema, description);
    return QStringLiteral("%1 su %2 (%3)").arg(found, among, description);
}
