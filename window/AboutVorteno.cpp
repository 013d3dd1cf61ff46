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

} // namespace

QString aboutVortenoText()
{
    return QStringLiteral(
               "Vorteno %1\n"
               "Elenca le permutazioni di una parola di fino a otto caratteri.\n\n"
               "Software libero: GPL-3.0-or-later. Potete ridistribuirlo e modificarlo secondo la GNU "
               "General Public License, versione 3 o successiva; non ha alcuna garanzia. Il testo della "
               "licenza viene con il programma: LICENSE.txt su Windows, /usr/share/common-licenses/GPL-3 "
               "su Debian.\n\n"
               "Il codice sorgente: su Debian, apt-get source vorteno; altrove, chi vi ha dato il programma "
               "deve darvene anche il sorgente.\n\n"
               "Qt %2, ICU %3. Il dizionario italiano è quello di witalian (GPL-3.0-or-later).")
        .arg(QStringLiteral(VORTENO_VERSION), QString::fromLatin1(qVersion()), icuVersion());
}

void showAboutVorteno(QWidget *parent)
{
    QMessageBox box(QMessageBox::NoIcon, AboutVortenoTitle, aboutVortenoText(), QMessageBox::Ok, parent);
    box.exec();
}
