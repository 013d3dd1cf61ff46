// SPDX-License-Identifier: GPL-3.0-or-later
#include "AboutVorteno.h"

#include <QMessageBox>
#include <QtGlobal>

#include <unicode/uversion.h>

namespace {

// The ICU the program runs with, "72.1": a static build carries its own.
QString icuVersion()
{
    UVersionInfo version;
    u_getVersion(version);
    char text[U_MAX_VERSION_STRING_LENGTH];
    u_versionToString(version, text);
    return QString::fromLatin1(text);
}

// Where the licence and the Corresponding Source are, as each platform's
// package puts them.
QString licenceAndSource()
{
#if defined(Q_OS_WIN)
    return QStringLiteral("Il testo della licenza viene con il programma: LICENSE.txt, accanto a vorteno.exe.\n\n"
                          "Il codice sorgente di questa versione è " VORTENO_SOURCE_TARBALL ", accanto a vorteno.exe "
                          "nella cartella del programma.");
#elif defined(Q_OS_LINUX)
    return QStringLiteral("Il testo della licenza viene con il sistema: /usr/share/common-licenses/GPL-3 su Debian.\n\n"
                          "Il codice sorgente di questa versione è " VORTENO_INSTALLED_SOURCE ", con la "
                          "documentazione del pacchetto.");
#else
    return QStringLiteral("Il testo della licenza è LICENSE, nel codice sorgente.\n\n"
                          "Il codice sorgente: chi ti ha dato il programma deve darti anche il suo sorgente.");
#endif
}

} // namespace

QString aboutVortenoText()
{
    return QStringLiteral(
               "Vorteno %1\n"
               "Elenca le permutazioni di una parola di fino a otto caratteri.\n\n"
               "Software libero: GPL-3.0-or-later. Puoi ridistribuirlo e modificarlo secondo la GNU "
               "General Public License, versione 3 o successiva; non ha alcuna garanzia. %2\n\n"
               "Qt %3, ICU %4. Il dizionario italiano è quello di witalian (GPL-3.0-or-later).")
        .arg(QStringLiteral(VORTENO_VERSION), licenceAndSource(), QString::fromLatin1(qVersion()), icuVersion());
}

void showAboutVorteno(QWidget *parent)
{
    QMessageBox box(QMessageBox::NoIcon, AboutVortenoTitle, aboutVortenoText(), QMessageBox::Ok, parent);
    box.exec();
}
