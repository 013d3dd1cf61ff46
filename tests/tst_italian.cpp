// SPDX-License-Identifier: GPL-3.0-or-later
#include "FormFixture.h"
#include "ItalianQtTexts.h"

#include <QAction>
#include <QMenu>

// Qt's own texts in the window speak Italian whatever the locale (the suite
// runs under LANG=C).
class ItalianTest : public QObject, public WindowFixture<Form1>
{
    Q_OBJECT

private slots:
    void initTestCase();
    void speaksItalianInTheTextBoxMenu();
};

void ItalianTest::initTestCase()
{
    QCOMPARE(qgetenv("LANG"), QByteArray("C"));
    QVERIFY(installItalianQtTexts());
}

void ItalianTest::speaksItalianInTheTextBoxMenu()
{
    QVERIFY(openWindow());
    // The menu is the text box's child, and goes with the window.
    QMenu *menu = ui->txtString->createStandardContextMenu();
    QStringList entries;
    for (QAction *action : menu->actions()) {
        if (!action->isSeparator())
            entries << action->text().section(QLatin1Char('\t'), 0, 0).remove(QLatin1Char('&'));
    }
    for (const char *italian : {"Annulla", "Copia", "Incolla"})
        QVERIFY2(entries.contains(QLatin1String(italian)), qPrintable(entries.join(", ")));
    for (const char *english : {"Undo", "Copy", "Paste", "Select All"})
        QVERIFY2(!entries.contains(QLatin1String(english)), qPrintable(entries.join(", ")));
    closeWindow();
}

QTEST_MAIN(ItalianTest)
#include "tst_italian.moc"
