// SPDX-License-Identifier: GPL-3.0-or-later
#include "WindowSettings.h"

#include <QSettings>

namespace {

// The same file whatever the program's name (tests, the two programs).
QSettings settings()
{
    return QSettings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("vorteno"), QStringLiteral("vorteno"));
}

} // namespace

QString WindowSettings::remembered(const QString &key)
{
    return settings().value(key).toString();
}

void WindowSettings::remember(const QString &key, const QString &value)
{
    settings().setValue(key, value);
}
