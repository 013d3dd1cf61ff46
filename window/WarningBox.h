// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

class QWidget;

// The window's one kind of message box, "  Attenzione!!!" with an OK button
// and no icon, shown modally over the parent until the user closes it.
void showWarning(QWidget *parent, const QString &message);
