// SPDX-License-Identifier: GPL-3.0-or-later
#include "FilterDigitKey.h"
#include "FormFixture.h"

#include <QClipboard>
#include <QLocale>

// The two input modes of the text box, driven through real key events.
class InputTest : public QObject, public WindowFixture<Form1>
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void filtersDigitKeys_data();
    void filtersDigitKeys();
    void takesOnlyDigitsInDigitsMode_data();
    void takesOnlyDigitsInDigitsMode();
    void upperCasesAfterEveryKeyRelease_data();
    void upperCasesAfterEveryKeyRelease();
    void upperCasesByTheUsersLocale_data();
    void upperCasesByTheUsersLocale();
    void convertsAHeldKeyWhenItIsReleased();
    void emptiesTheBoxWhenAModeIsSelected_data();
    void emptiesTheBoxWhenAModeIsSelected();

private:
    // Steps: "text:abc" types characters, "key:Left" presses a key,
    // "ctrl:V" / "shift:End" with a modifier, "caret:1" places the caret as
    // the mouse would, "paste:xy" pastes as the context menu does.
    void play(const QStringList &steps);
};

void InputTest::init()
{
    QVERIFY(openWindow());
}

void InputTest::cleanup()
{
    closeWindow();
    QLocale::setDefault(QLocale::c());
}

static Qt::Key keyNamed(const QString &name)
{
    static const QHash<QString, Qt::Key> keys{
        {"Backspace", Qt::Key_Backspace}, {"Delete", Qt::Key_Delete}, {"Left", Qt::Key_Left},
        {"Right", Qt::Key_Right}, {"Home", Qt::Key_Home}, {"End", Qt::Key_End},
        {"F2", Qt::Key_F2}, {"Shift", Qt::Key_Shift}, {"Return", Qt::Key_Return},
        {"Escape", Qt::Key_Escape},
    };
    if (keys.contains(name))
        return keys[name];
    Q_ASSERT(name.size() == 1);
    return Qt::Key(name.front().toUpper().unicode());
}

void InputTest::play(const QStringList &steps)
{
    QLineEdit *box = ui->txtString;
    for (const QString &step : steps) {
        const QString kind = step.section(':', 0, 0);
        const QString value = step.section(':', 1);
        if (kind == "text") {
            for (qsizetype i = 0; i < value.size(); ++i) {
                QString character = value.mid(i, value[i].isHighSurrogate() ? 2 : 1);
                i += character.size() - 1;
                const QChar first = character.front();
                const Qt::Key key = first.unicode() < 0x80 ? Qt::Key(first.toUpper().unicode()) : Qt::Key(0);
                QTest::sendKeyEvent(QTest::Click, box, key, character, Qt::NoModifier);
            }
        } else if (kind == "key") {
            QTest::keyClick(box, keyNamed(value));
        } else if (kind == "ctrl") {
            QTest::keyClick(box, keyNamed(value), Qt::ControlModifier);
        } else if (kind == "shift") {
            QTest::keyClick(box, keyNamed(value), Qt::ShiftModifier);
        } else if (kind == "caret") {
            box->setCursorPosition(value.toInt());
        } else if (kind == "paste") {
            QGuiApplication::clipboard()->setText(value);
            box->paste();
        } else if (kind == "clipboard") {
            QGuiApplication::clipboard()->setText(value);
        } else {
            QFAIL(qPrintable("unknown step " + step));
        }
    }
}

void InputTest::filtersDigitKeys_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<int>("expected");

    for (int digit = '0'; digit <= '9'; ++digit)
        QTest::addRow("digit %c", digit) << digit << digit;
    QTest::newRow("backspace") << 8 << 8;
    const int discarded[] = {-32768, -10179, -1, 0, 1, 3, 7, 9, 13, 22, 24, 26, 27, 32,
                             45, 47, 58, 65, 97, 127, 233, 1632, 32767};
    for (int code : discarded)
        QTest::addRow("%d", code) << code << 0;
}

void InputTest::filtersDigitKeys()
{
    QFETCH(int, code);
    QFETCH(int, expected);
    QCOMPARE(int(FilterDigitKey(qint16(code))), expected);
}

void InputTest::takesOnlyDigitsInDigitsMode_data()
{
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QString>("expected");

    QTest::newRow("letters and digits") << QStringList{"text:a1B2"} << "12";
    QTest::newRow("every digit") << QStringList{"text:0123456789"} << "0123456789";
    QTest::newRow("blank, minus, punctuation") << QStringList{"text: -.,+'"} << "";
    QTest::newRow("accented letter and other digits") << QStringList{"text:é٣"} << "";
    QTest::newRow("emoji, a negative code") << QStringList{"text:1😀"} << "1";
    QTest::newRow("backspace deletes") << QStringList{"text:123", "key:Backspace"} << "12";
    QTest::newRow("ctrl+h acts as backspace") << QStringList{"text:123", "ctrl:H"} << "12";
    QTest::newRow("ctrl+v does not paste") << QStringList{"clipboard:99", "text:1", "ctrl:V"} << "1";
    QTest::newRow("ctrl+x does not cut") << QStringList{"text:12", "key:Home", "shift:End", "ctrl:X"} << "12";
    QTest::newRow("ctrl+z does not undo") << QStringList{"text:12", "key:Backspace", "ctrl:Z"} << "1";
    QTest::newRow("ctrl+a does not select") << QStringList{"text:12", "ctrl:A", "text:3"} << "123";
    QTest::newRow("left arrow moves the caret") << QStringList{"text:123", "key:Left", "text:9"} << "1293";
    QTest::newRow("home and delete") << QStringList{"text:123", "key:Home", "key:Delete"} << "23";
    QTest::newRow("end, function key") << QStringList{"text:12", "key:Home", "key:F2", "key:End", "text:3"} << "123";
    QTest::newRow("context menu paste passes") << QStringList{"text:1", "paste:ab"} << "1ab";
    QTest::newRow("no length limit") << QStringList{"text:123456789012"} << "123456789012";
}

void InputTest::takesOnlyDigitsInDigitsMode()
{
    QFETCH(QStringList, steps);
    QFETCH(QString, expected);

    QTest::mouseClick(ui->OptNumeri, Qt::LeftButton);
    QVERIFY(ui->OptNumeri->isChecked());
    play(steps);
    QCOMPARE(ui->txtString->text(), expected);
}

void InputTest::upperCasesAfterEveryKeyRelease_data()
{
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QString>("expected");

    QTest::newRow("lower case") << QStringList{"text:roma"} << "ROMA";
    QTest::newRow("digits and punctuation") << QStringList{"text:a1?b 'c"} << "A1?B 'C";
    QTest::newRow("accented letters") << QStringList{"text:àéñ"} << "ÀÉÑ";
    QTest::newRow("left arrow moves only while held") << QStringList{"text:abc", "key:Left", "text:x"} << "ABCX";
    QTest::newRow("insertion in the middle") << QStringList{"text:abc", "caret:1", "text:x"} << "AXBC";
    QTest::newRow("selection lost on release") << QStringList{"text:abc", "shift:Left", "text:x"} << "ABCX";
    QTest::newRow("backspace") << QStringList{"text:ab", "key:Backspace"} << "A";
    QTest::newRow("context menu paste keeps its case") << QStringList{"text:a", "paste:bc"} << "Abc";
    QTest::newRow("until the next key release") << QStringList{"text:a", "paste:bc", "key:Shift"} << "ABC";
    QTest::newRow("ctrl+v converts on release") << QStringList{"clipboard:xy", "ctrl:V"} << "XY";
    QTest::newRow("no length limit") << QStringList{"text:abcdefghijk"} << "ABCDEFGHIJK";
}

void InputTest::upperCasesAfterEveryKeyRelease()
{
    QFETCH(QStringList, steps);
    QFETCH(QString, expected);

    ui->txtString->clear();
    play(steps);
    QCOMPARE(ui->txtString->text(), expected);
    if (!steps.last().startsWith("paste:")) {
        QCOMPARE(ui->txtString->cursorPosition(), expected.size());
        QVERIFY(!ui->txtString->hasSelectedText());
    }
}

void InputTest::upperCasesByTheUsersLocale_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("expected");

    QTest::newRow("German sharp s") << "de_DE" << "straße" << "STRASSE";
    QTest::newRow("Turkish dotted i") << "tr_TR" << "istanbul" << "İSTANBUL";
    QTest::newRow("Italian i") << "it_IT" << "istanbul" << "ISTANBUL";
}

void InputTest::upperCasesByTheUsersLocale()
{
    QFETCH(QString, locale);
    QFETCH(QString, typed);
    QFETCH(QString, expected);

    QLocale::setDefault(QLocale(locale));
    ui->txtString->clear();
    play({"text:" + typed});
    QCOMPARE(ui->txtString->text(), expected);
}

void InputTest::convertsAHeldKeyWhenItIsReleased()
{
    ui->txtString->clear();
    // X11 sends a release with every repeat; only the last one is real.
    for (int i = 0; i < 3; ++i) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, "a", i > 0);
        QApplication::sendEvent(ui->txtString, &press);
        if (i < 2) {
            QKeyEvent release(QEvent::KeyRelease, Qt::Key_A, Qt::NoModifier, "a", true);
            QApplication::sendEvent(ui->txtString, &release);
        }
    }
    QCOMPARE(ui->txtString->text(), QString("aaa"));
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_A, Qt::NoModifier, "a", false);
    QApplication::sendEvent(ui->txtString, &release);
    QCOMPARE(ui->txtString->text(), QString("AAA"));
}

void InputTest::emptiesTheBoxWhenAModeIsSelected_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<bool>("digitsModeAfter");

    QTest::newRow("click on Numeri") << "click OptNumeri" << true;
    QTest::newRow("click on the selected Maiuscole") << "click OptMaiuscole" << false;
    QTest::newRow("Alt+N") << "alt N" << true;
    QTest::newRow("Alt+M, already selected") << "alt M" << false;
}

void InputTest::emptiesTheBoxWhenAModeIsSelected()
{
    QFETCH(QString, how);
    QFETCH(bool, digitsModeAfter);

    ui->CmdAzzera->setFocus();
    QCOMPARE(ui->txtString->text(), QString("ROMA"));
    const QString what = how.section(' ', 1);
    if (how.startsWith("click"))
        QTest::mouseClick(form->findChild<QRadioButton *>(what), Qt::LeftButton);
    else
        QTest::keyClick(form.get(), keyNamed(what), Qt::AltModifier);

    QTRY_COMPARE(ui->txtString->text(), QString());
    QTRY_COMPARE(QApplication::focusWidget(), ui->txtString);
    QCOMPARE(ui->OptNumeri->isChecked(), digitsModeAfter);
    QCOMPARE(ui->OptMaiuscole->isChecked(), !digitsModeAfter);

    // The mode lasts: the reset leaves it alone.
    QTest::mouseClick(ui->CmdAzzera, Qt::LeftButton);
    play({"text:a5"});
    QCOMPARE(ui->txtString->text(), QString(digitsModeAfter ? "5" : "A5"));
}

QTEST_MAIN(InputTest)
#include "tst_input.moc"
