// SPDX-License-Identifier: GPL-3.0-or-later
#include "SuggestedFileName.h"

#include "UserCharacters.h"

namespace {

const QString Suffix = QStringLiteral(".txt");

// Marks that reorder what follows them: a name with U+202E shows "txt.AMOR"
// for "ROMA.txt" and hides what the file really is.
bool isBidirectionalControl(QChar c)
{
    const char16_t unit = c.unicode();
    return unit == 0x061C || unit == 0x200E || unit == 0x200F || (unit >= 0x202A && unit <= 0x202E)
        || (unit >= 0x2066 && unit <= 0x2069);
}

bool isUnsafeInFileName(QChar c)
{
    return c.category() == QChar::Other_Control || isBidirectionalControl(c)
        || QStringLiteral("/\\:*?\"<>|").contains(c);
}

} // namespace

qsizetype fileNameLength(const QString &name)
{
#ifdef Q_OS_WIN
    return name.size();
#else
    return name.toUtf8().size();
#endif
}

QString suggestedFileName(const QString &word)
{
    QString safe = word;
    for (QChar &c : safe) {
        if (isUnsafeInFileName(c))
            c = QLatin1Char('_');
    }
    if (fileNameLength(safe + Suffix) <= LongestFileName)
        return safe + Suffix;
    // Whole characters only: a letter is never parted from its accents.
    QString fitting;
    for (const std::u16string &character : userCharacters(safe)) {
        const QString next = fitting + QString::fromStdU16String(character);
        if (fileNameLength(next + Suffix) > LongestFileName)
            break;
        fitting = next;
    }
    return fitting + Suffix;
}
