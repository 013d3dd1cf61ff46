// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QCoreApplication>

// The name and version both programs answer to.
inline void nameTheProgram()
{
    QCoreApplication::setApplicationName(QStringLiteral("Vorteno"));
    QCoreApplication::setApplicationVersion(QStringLiteral(VORTENO_VERSION));
}
