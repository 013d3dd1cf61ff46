// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Dictionary.h"
#include "WordListText.h"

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

// "5 parole su 24 (dizionario italiano, 116.758 voci)"
QString dictionaryCountLine(qsizetype words, qsizetype listed, const QString &description);
