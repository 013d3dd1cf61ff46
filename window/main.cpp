// SPDX-License-Identifier: GPL-3.0-or-later
#include "Form1.h"
#include "ItalianQtTexts.h"

#include <QApplication>
#include <QScreen>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Vorteno"));
    QApplication::setApplicationVersion(QStringLiteral(VORTENO_VERSION));
    QGuiApplication::setDesktopFileName(QStringLiteral("vorteno"));
    installItalianQtTexts();

    Form1 window;
    window.move(window.screen()->availableGeometry().center() - window.rect().center());
    window.show();
    return app.exec();
}
