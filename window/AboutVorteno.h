// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

class QWidget;

inline const QString AboutVortenoTitle = QStringLiteral("Informazioni su Vorteno");

// The version, the licence, the Qt and ICU the program runs with, and
// where its source is.
QString aboutVortenoText();

// Shows it in a message box over the window.
void showAboutVorteno(QWidget *parent);
