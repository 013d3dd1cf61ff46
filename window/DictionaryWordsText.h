// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Dictionary.h"
#include "WordListText.h"
#include "WordRecords.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <string>
#include <vector>

// "ARMO → armo, armò", "ROMA → Roma (nome proprio)"; the arrangement alone
// where the spellings read as it does.
QString dictionaryRow(const Dictionary::Word &word);

// Every word's spellings in their order, one after another.
QStringList dictionarySpellings(const std::vector<Dictionary::Word> &words);

// The spellings, each followed by the line end, in UTF-8.
QByteArray dictionarySpellingLines(const std::vector<Dictionary::Word> &words, const char *lineEnd = PlatformLineEnd);

// How many of the listed words are one of the words' arrangements: more
// than the words where the list keeps repeats.
qsizetype timesListed(const std::vector<Dictionary::Word> &words, const WordRecords &listed);

// "5 parole su 24 (dizionario italiano, 116.758 voci)"; with repeats in the
// list, how many of its rows they are: "1 parola (2 volte) su 120 (…)";
// with a pattern, "1 parola su 24 con lo schema ?A?? (…)".
QString dictionaryCountLine(qsizetype words, qsizetype times, qsizetype listed, const QString &description,
                            const QString &schema = QString());
