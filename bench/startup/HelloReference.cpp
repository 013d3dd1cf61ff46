// SPDX-License-Identifier: GPL-3.0-or-later
// A Qt window of one label: what any Qt Widgets window costs to show,
// beside the 13 widgets of Form1.ui.
#include <QApplication>
#include <QLabel>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QLabel label(QStringLiteral("Vorteno"));
    label.show();
    return app.exec();
}
