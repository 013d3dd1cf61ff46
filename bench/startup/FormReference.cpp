// SPDX-License-Identifier: GPL-3.0-or-later
// The window's widgets and nothing else: Form1.ui set up on a plain QWidget,
// sized, flagged and centred as the real window is, with no handlers, no
// model and no work after the first paint. What Qt alone costs to show it.
#include "ui_Form1.h"

#include <QApplication>
#include <QScreen>
#include <QWidget>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    // The label's picture lives in the form library's resources.
    Q_INIT_RESOURCE(pictures);
    QWidget window(nullptr, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                                | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    Ui::Form1 form;
    form.setupUi(&window);
    window.setFixedSize(window.size());
    window.move(window.screen()->availableGeometry().center() - window.rect().center());
    window.show();
    return app.exec();
}
