// SPDX-License-Identifier: GPL-3.0-or-later
#include "UserCharacters.h"

#include <QTextBoundaryFinder>

std::vector<std::u16string> userCharacters(const QString &text)
{
    std::vector<std::u16string> characters;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype start = 0;
    for (qsizetype end = finder.toNextBoundary(); end != -1; end = finder.toNextBoundary()) {
        characters.push_back(QStringView(text).mid(start, end - start).toString().toStdU16String());
        start = end;
    }
    return characters;
}
