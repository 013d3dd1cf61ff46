// SPDX-License-Identifier: GPL-3.0-or-later
#include "FormFixture.h"

#include <QAccessible>
#include <QFontInfo>
#include <QSignalSpy>

// The window as it opens: its controls, their places, the keyboard.
class Form1Test : public QObject, public WindowFixture<Form1>
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void opensInItsInitialState();
    void placesEveryControl_data();
    void placesEveryControl();
    void showsEveryCaptionWhole();
    void scalesWithTheScreen();
    void setsTheFontsOfListAndCredit();
    void canBeMinimizedButNotMaximized();
    void carriesItsPictures();
    void namesTheControlsWithoutCaption();
    void tabsThroughTheControlsInOrder_data();
    void tabsThroughTheControlsInOrder();
    void computesOnAltCFromAnyControl_data();
    void computesOnAltCFromAnyControl();
    void clicksAtOnceOnAnAccessKey_data();
    void clicksAtOnceOnAnAccessKey();
    void ignoresEnterAndEscape();
};

void Form1Test::init()
{
    QVERIFY(openWindow());
}

void Form1Test::cleanup()
{
    closeWindow();
}

void Form1Test::opensInItsInitialState()
{
    QCOMPARE(form->windowTitle(), QString("Vorteno"));
    QCOMPARE(ui->txtString->text(), QString("ROMA"));
    QCOMPARE(QApplication::focusWidget(), ui->txtString);
    QVERIFY(ui->OptMaiuscole->isChecked());
    QVERIFY(!ui->OptNumeri->isChecked());
    QVERIFY(ui->chkDoublons->isChecked());
    QCOMPARE(ui->List1->model()->rowCount(), 0);
    QCOMPARE(ui->lblPermuts->text(), QString());
    QCOMPARE(ui->lblRésultat->text(), QString());
    QCOMPARE(ui->Label1->text(), QString("Quendral"));
    QVERIFY(form->runState().store() == nullptr);
    for (QWidget *control : form->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
        QVERIFY2(control->isEnabled() && control->isVisible(), qPrintable(control->objectName()));

    // No tick before the first computation.
    QTest::qWait(700);
    QCOMPARE(ui->lblRésultat->text(), QString());
}

void Form1Test::placesEveryControl_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QRect>("geometry");

    // Twips divided by 15: device-independent pixels.
    QTest::newRow("txtString") << "txtString" << QRect(8, 16, 89, 19);
    QTest::newRow("CmdAzzera") << "CmdAzzera" << QRect(216, 152, 73, 25);
    QTest::newRow("List1") << "List1" << QRect(8, 88, 193, 292);
    QTest::newRow("lblRésultat") << "lblRésultat" << QRect(16, 64, 177, 17);
    QTest::newRow("chkDoublons") << "chkDoublons" << QRect(16, 43, 137, 17);
    QTest::newRow("lblPermuts") << "lblPermuts" << QRect(8, 392, 185, 17);
    QTest::newRow("Label1") << "Label1" << QRect(232, 352, 65, 33);
    QTest::newRow("OptMaiuscole") << "OptMaiuscole" << QRect(216, 12, 73, 17);
    QTest::newRow("OptNumeri") << "OptNumeri" << QRect(216, 43, 73, 17);
    QTest::newRow("Command1") << "Command1" << QRect(216, 88, 73, 25);
    QTest::newRow("CmdEsci") << "CmdEsci" << QRect(216, 216, 73, 25);
    QTest::newRow("Image1") << "Image1" << QRect(216, 296, 48, 48);
}

void Form1Test::placesEveryControl()
{
    QFETCH(QString, name);
    QFETCH(QRect, geometry);

    QCOMPARE(form->size(), QSize(301, 417));
    auto *control = form->findChild<QWidget *>(name);
    QVERIFY(control);
    QCOMPARE(control->parentWidget(), form.get());
    QCOMPARE(control->geometry(), geometry);
}

void Form1Test::showsEveryCaptionWhole()
{
    QCOMPARE(cutCaptions(*ui), QStringList());
}

void Form1Test::scalesWithTheScreen()
{
    // Run at QT_SCALE_FACTOR=2 too: the same layout, twice the device pixels.
    const qreal ratio = form->devicePixelRatioF();
    QCOMPARE(ratio, qEnvironmentVariable("QT_SCALE_FACTOR", "1").toDouble());
    const QImage picture = form->grab().toImage();
    QCOMPARE(picture.size(), QSize(qRound(301 * ratio), qRound(417 * ratio)));
}

void Form1Test::setsTheFontsOfListAndCredit()
{
    const QFont list = ui->List1->font();
    QCOMPARE(list.family(), QString("Tahoma"));
    QCOMPARE(list.pointSizeF(), 9.75);
    QVERIFY(list.bold());

    const QFont credit = ui->Label1->font();
    QCOMPARE(credit.family(), QString("Times New Roman"));
    QCOMPARE(credit.pointSizeF(), 9.0);
    QVERIFY(credit.italic());
    QVERIFY(!credit.bold());

    // Every other control shares the window's font.
    for (QWidget *control : {static_cast<QWidget *>(ui->txtString), static_cast<QWidget *>(ui->Command1),
                             static_cast<QWidget *>(ui->lblPermuts), static_cast<QWidget *>(ui->chkDoublons)})
        QCOMPARE(control->font(), form->font());
}

void Form1Test::canBeMinimizedButNotMaximized()
{
    const Qt::WindowFlags flags = form->windowFlags();
    QVERIFY(flags.testFlag(Qt::WindowMinimizeButtonHint));
    QVERIFY(flags.testFlag(Qt::WindowCloseButtonHint));
    QVERIFY(!flags.testFlag(Qt::WindowMaximizeButtonHint));
    QCOMPARE(form->minimumSize(), form->maximumSize());

    form->showMinimized();
    QTRY_VERIFY(form->isMinimized());
    form->showNormal();
    QTRY_VERIFY(!form->isMinimized());
    QCOMPARE(form->size(), QSize(301, 417));
}

void Form1Test::carriesItsPictures()
{
    QVERIFY(form->windowIcon().availableSizes().contains(QSize(32, 32)));
    // The larger sizes come once the window has drawn its first frame.
    QTRY_VERIFY(form->windowIcon().availableSizes().contains(QSize(256, 256)));
    QVERIFY(form->windowIcon().pixmap(32).toImage().hasAlphaChannel());

    const QPixmap picture = ui->Image1->pixmap();
    QCOMPARE(picture.size(), QSize(48, 48));
    QVERIFY(picture.hasAlphaChannel());
    QVERIFY(!ui->Image1->hasScaledContents());
    QCOMPARE(ui->Image1->focusPolicy(), Qt::NoFocus);
}

void Form1Test::namesTheControlsWithoutCaption()
{
    QAccessibleInterface *window = QAccessible::queryAccessibleInterface(form.get());
    QCOMPARE(window->role(), QAccessible::Window);
    QCOMPARE(window->text(QAccessible::Name), QString("Vorteno"));
    QVERIFY(!ui->txtString->accessibleName().isEmpty());
    QVERIFY(!ui->List1->accessibleName().isEmpty());
    // A name on a label would hide its text from a screen reader.
    for (QLabel *label : {ui->lblPermuts, ui->lblRésultat, ui->Label1})
        QVERIFY2(label->accessibleName().isEmpty(), qPrintable(label->objectName()));
    ui->lblPermuts->setText("Numero di Vorteno = 24");
    QCOMPARE(QAccessible::queryAccessibleInterface(ui->lblPermuts)->text(QAccessible::Name),
             QString("Numero di Vorteno = 24"));
}

void Form1Test::tabsThroughTheControlsInOrder_data()
{
    QTest::addColumn<bool>("digitsMode");
    QTest::addColumn<bool>("backwards");

    QTest::newRow("upper-case mode, Tab") << false << false;
    QTest::newRow("upper-case mode, Backtab") << false << true;
    QTest::newRow("digits mode, Tab") << true << false;
    QTest::newRow("digits mode, Backtab") << true << true;
}

void Form1Test::tabsThroughTheControlsInOrder()
{
    QFETCH(bool, digitsMode);
    QFETCH(bool, backwards);

    if (digitsMode) {
        // Selected with the mouse, so that the other option had the focus last.
        QTest::mouseClick(ui->OptMaiuscole, Qt::LeftButton);
        QTest::mouseClick(ui->OptNumeri, Qt::LeftButton);
    }
    ui->txtString->setFocus();
    QRadioButton *option = digitsMode ? ui->OptNumeri : ui->OptMaiuscole;
    QList<QWidget *> order{ui->CmdAzzera, ui->List1, ui->chkDoublons, option,
                           ui->Command1, ui->CmdEsci, ui->txtString};
    if (backwards) {
        order.removeLast();
        std::reverse(order.begin(), order.end());
        order.append(ui->txtString);
    }
    for (QWidget *expected : order) {
        QTest::keyClick(QApplication::focusWidget(), backwards ? Qt::Key_Backtab : Qt::Key_Tab,
                        backwards ? Qt::ShiftModifier : Qt::NoModifier);
        QCOMPARE(QApplication::focusWidget(), expected);
    }
}

void Form1Test::computesOnAltCFromAnyControl_data()
{
    QTest::addColumn<QString>("focused");
    for (const char *name : {"txtString", "CmdAzzera", "List1", "chkDoublons", "OptMaiuscole", "CmdEsci"})
        QTest::newRow(name) << name;
}

void Form1Test::computesOnAltCFromAnyControl()
{
    QFETCH(QString, focused);

    auto *control = form->findChild<QWidget *>(focused);
    control->setFocus();
    QCOMPARE(QApplication::focusWidget(), control);
    QTest::keyClick(control, Qt::Key_C, Qt::AltModifier);
    QTRY_COMPARE(ui->lblPermuts->text(), QString("Numero di Vorteno = 24"));
    QTRY_COMPARE(ui->lblRésultat->text(), QString("Trovate : 24 / 24"));
    QCOMPARE(ui->List1->model()->rowCount(), 24);
}

void Form1Test::clicksAtOnceOnAnAccessKey_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("button");
    QTest::addColumn<bool>("fromDigitsMode");

    QTest::newRow("Alt+C") << int(Qt::Key_C) << "Command1" << false;
    QTest::newRow("Alt+A") << int(Qt::Key_A) << "CmdAzzera" << false;
    QTest::newRow("Alt+E") << int(Qt::Key_E) << "CmdEsci" << false;
    QTest::newRow("Alt+N") << int(Qt::Key_N) << "OptNumeri" << false;
    QTest::newRow("Alt+M, from Numeri") << int(Qt::Key_M) << "OptMaiuscole" << true;
    QTest::newRow("Alt+N, already selected") << int(Qt::Key_N) << "OptNumeri" << true;
}

// Everything below is checked as soon as the key has been handled, with no
// turn of the event loop: a button that waited to click would not have.
void Form1Test::clicksAtOnceOnAnAccessKey()
{
    QFETCH(int, key);
    QFETCH(QString, button);
    QFETCH(bool, fromDigitsMode);

    if (fromDigitsMode) {
        QTest::mouseClick(ui->OptNumeri, Qt::LeftButton);
        ui->txtString->setText("1234");
    }
    auto *clicked = form->findChild<QAbstractButton *>(button);
    QSignalSpy clicks(clicked, &QAbstractButton::clicked);
    ui->List1->setFocus();
    QTest::keyClick(ui->List1, Qt::Key(key), Qt::AltModifier);

    QCOMPARE(clicks.count(), 1);
    QVERIFY(!clicked->isDown());
    if (button == "Command1") {
        QCOMPARE(ui->lblPermuts->text(), QString("Numero di Vorteno = 24"));
        QCOMPARE(ui->lblRésultat->text(), QString("Trovate : 24 / 24"));
        QCOMPARE(ui->List1->model()->rowCount(), 24);
    } else if (button == "CmdEsci") {
        QVERIFY(!form->isVisible());
    } else {
        QCOMPARE(ui->txtString->text(), QString());
        QCOMPARE(QApplication::focusWidget(), ui->txtString);
        if (button != "CmdAzzera")
            QVERIFY(clicked->isChecked());
    }
}

void Form1Test::ignoresEnterAndEscape()
{
    for (QPushButton *button : {ui->Command1, ui->CmdAzzera, ui->CmdEsci}) {
        QVERIFY(!button->isDefault());
        QVERIFY(!button->autoDefault());
    }
    QTest::keyClick(ui->txtString, Qt::Key_Return);
    QTest::keyClick(ui->txtString, Qt::Key_Enter);
    QTest::keyClick(ui->txtString, Qt::Key_Escape);
    QTest::qWait(300); // longer than any click Qt would delay
    QVERIFY(form->isVisible());
    QCOMPARE(ui->lblPermuts->text(), QString());
    QCOMPARE(ui->txtString->text(), QString("ROMA"));
}

QTEST_MAIN(Form1Test)
#include "tst_form1.moc"
