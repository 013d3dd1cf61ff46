// SPDX-License-Identifier: GPL-3.0-or-later
#include "ItalianQtTexts.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

bool installItalianQtTexts()
{
    auto *translator = new QTranslator(QCoreApplication::instance());
    // A Windows build carries the file; elsewhere it is the system's Qt's.
    const bool loaded = translator->load(QStringLiteral(":/translations/qtbase_it.qm"))
        || translator->load(QStringLiteral("qtbase_it"), QLibraryInfo::path(QLibraryInfo::TranslationsPath));
    if (!loaded || !QCoreApplication::installTranslator(translator)) {
        delete translator;
        return false;
    }
    return true;
}
