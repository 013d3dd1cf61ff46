// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// What the window remembers from one session to the next: the user's own
// INI file, vorteno/vorteno.ini in the configuration folder (~/.config, or
// %APPDATA% on Windows, never the registry). Tests point it elsewhere with
// QSettings::setPath for QSettings::IniFormat.
namespace WindowSettings {

inline const QString LastSaveFolder = QStringLiteral("salvataggi/cartella");
// The word list of the dictionary's window (WordListChoice::setting()).
inline const QString ChosenWordList = QStringLiteral("dizionario/elenco");

// Empty where nothing was remembered.
QString remembered(const QString &key);
void remember(const QString &key, const QString &value);

} // namespace WindowSettings
