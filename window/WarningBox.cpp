// SPDX-License-Identifier: GPL-3.0-or-later
#include "WarningBox.h"

#include <QMessageBox>

void showWarning(QWidget *parent, const QString &message)
{
    QMessageBox box(QMessageBox::NoIcon, QStringLiteral("  Attenzione!!!"), message, QMessageBox::Ok, parent);
    box.exec();
}
