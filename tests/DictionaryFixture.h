// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "DictionaryDialog.h"
#include "DictionaryFile.h"
#include "FormFixture.h"

#include <QAction>
#include <QComboBox>
#include <QDeadlineTimer>
#include <QTest>
#include <QTimer>

#include <functional>

// The small word list tests/data/dizionario.txt (tst_dictionary says what
// it holds).
inline QString fixturePath()
{
    return QFINDTESTDATA("data/dizionario.txt");
}

// The window with the fixture's list for its dictionary, never the system's.
class FixtureForm : public SteppedForm
{
public:
    FixtureForm()
    {
        setDictionaryOpener([](QString *failure) { return DictionaryFile::open(fixturePath(), failure); });
    }
};

template <typename Widget>
Widget *part(QWidget &parent, const char *name)
{
    auto *widget = parent.findChild<Widget *>(QString::fromLatin1(name));
    if (!widget)
        qFatal("%s has no %s", qPrintable(parent.objectName()), name);
    return widget;
}

// Opens the dictionary's window through the list's menu and hands it to
// act, which must close it, once it is the active window with the focus in
// it: a key sent before goes to the window behind, and its access keys do
// not answer. A window left open is closed after a while, and the result
// is false.
inline bool openDictionaryWindow(QWidget &form, const std::function<void(DictionaryDialog &)> &act)
{
    bool found = false;
    bool leftOpen = false;
    QTimer poll;
    QDeadlineTimer deadline(10000);
    QObject::connect(&poll, &QTimer::timeout, &poll, [&] {
        auto *dialog = qobject_cast<DictionaryDialog *>(QApplication::activeModalWidget());
        if (dialog && !found && dialog->isActiveWindow() && dialog->isAncestorOf(QApplication::focusWidget())) {
            found = true;
            act(*dialog);
        } else if (deadline.hasExpired()) {
            if (dialog) {
                leftOpen = true;
                dialog->reject();
            }
            poll.stop();
        }
    });
    poll.start(10);
    form.findChild<QAction *>(QStringLiteral("actionParoleDelDizionario"))->trigger();
    return found && !leftOpen;
}

// Picks the entry from the selector's list, as a user does with the keys.
inline bool chooseIn(DictionaryDialog &dialog, const QString &label)
{
    auto *box = part<QComboBox>(dialog, "listChoice");
    const int index = box->findText(label);
    if (index < 0)
        return false;
    box->showPopup();
    box->view()->setCurrentIndex(box->model()->index(index, 0));
    QTest::keyClick(box->view(), Qt::Key_Return);
    return !box->view()->isVisible();
}
