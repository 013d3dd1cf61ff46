// SPDX-License-Identifier: GPL-3.0-or-later
#include "EngineRun.h"
#include "FormFixture.h"

#include <QWindow>

// The reset, the duplicate switch, the exit and the unload, also in the
// middle of a run.
class HandlersTest : public QObject, public WindowFixture<SteppedForm>
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void clearsTheResultsWhenTheSwitchChanges();
    void resetsTheWindow();
    void resetLeavesModeAndSwitchAlone();
    void unloadsOnEveryWayOfClosing_data();
    void unloadsOnEveryWayOfClosing();
    void finishesARunWhateverHappensDuringIt_data();
    void finishesARunWhateverHappensDuringIt();
    void stopsARunWhenTheWindowCloses_data();
    void stopsARunWhenTheWindowCloses();

private:
    void closeBy(const QString &how);
};

void HandlersTest::init()
{
    QVERIFY(openWindow());
}

void HandlersTest::cleanup()
{
    closeWindow();
    QCOMPARE(QApplication::overrideCursor(), nullptr);
}

void HandlersTest::closeBy(const QString &how)
{
    if (how == "Esci clicked")
        QTest::mouseClick(ui->CmdEsci, Qt::LeftButton);
    else if (how == "Alt+E")
        QTest::keyClick(form.get(), Qt::Key_E, Qt::AltModifier);
    else if (how == "close box") { // what the window system sends
        QCloseEvent close;
        QCoreApplication::sendEvent(form->windowHandle(), &close);
    }
    else
        QFAIL(qPrintable("unknown way of closing: " + how));
}

void HandlersTest::clearsTheResultsWhenTheSwitchChanges()
{
    compute("ROMA", true);
    QCOMPARE(ui->List1->model()->rowCount(), 24);

    QTest::mouseClick(ui->chkDoublons, Qt::LeftButton);
    QVERIFY(!ui->chkDoublons->isChecked());
    QCOMPARE(ui->List1->model()->rowCount(), 0);
    QCOMPARE(ui->lblPermuts->text(), QString());
    QCOMPARE(ui->lblRésultat->text(), QString());
    QCOMPARE(ui->txtString->text(), QString("ROMA"));
    QCOMPARE(form->runState().wordsStored(), 24); // the counts just stop being shown

    QTest::mouseClick(ui->chkDoublons, Qt::LeftButton);
    QCOMPARE(ui->lblRésultat->text(), QString());

    QTest::mouseClick(ui->chkDoublons, Qt::LeftButton);
    QTest::mouseClick(ui->Command1, Qt::LeftButton);
    QCOMPARE(ui->lblRésultat->text(), QString("Trovate : 24"));
    QCOMPARE(ui->lblPermuts->text(), QString("Numero di Vorteno = 24"));
}

void HandlersTest::resetsTheWindow()
{
    compute("ROMA", true);
    ui->CmdEsci->setFocus();
    QTest::keyClick(form.get(), Qt::Key_A, Qt::AltModifier);
    QTRY_COMPARE(ui->txtString->text(), QString());
    QCOMPARE(ui->lblPermuts->text(), QString());
    QCOMPARE(ui->lblRésultat->text(), QString());
    QCOMPARE(ui->List1->model()->rowCount(), 0);
    QCOMPARE(QApplication::focusWidget(), ui->txtString);

    // A computation right after the reset finds nothing to permute.
    MessageSeen seen;
    answerNextMessageBox(seen);
    QTest::mouseClick(ui->Command1, Qt::LeftButton);
    QTRY_VERIFY(seen.shown);
    QCOMPARE(seen.text, QString("Non hai inserito nessun carattere"));
}

void HandlersTest::resetLeavesModeAndSwitchAlone()
{
    QTest::mouseClick(ui->OptNumeri, Qt::LeftButton);
    QTest::mouseClick(ui->chkDoublons, Qt::LeftButton);
    QTest::mouseClick(ui->CmdAzzera, Qt::LeftButton);
    QVERIFY(ui->OptNumeri->isChecked());
    QVERIFY(!ui->chkDoublons->isChecked());
    QTest::keyClicks(ui->txtString, "a1");
    QCOMPARE(ui->txtString->text(), QString("1"));
}

void HandlersTest::unloadsOnEveryWayOfClosing_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<bool>("afterARun");

    for (const char *how : {"Esci clicked", "Alt+E", "close box"}) {
        QTest::addRow("%s, before any run", how) << how << false;
        QTest::addRow("%s, after a run", how) << how << true;
    }
}

void HandlersTest::unloadsOnEveryWayOfClosing()
{
    QFETCH(QString, how);
    QFETCH(bool, afterARun);

    if (afterARun) {
        compute("ROMA", true);
        QVERIFY(form->runState().store() != nullptr);
    }
    closeBy(how);
    QTRY_VERIFY(!form->isVisible());
    QVERIFY(form->runState().store() == nullptr);
    // The list keeps words of its own, not views into the released store.
    QCOMPARE(ui->listed().size(), afterARun ? 24 : 0);

    // The timer is off: no tick rewrites the label after the window closed.
    const QString shown = ui->lblRésultat->text();
    QTest::qWait(600);
    QCOMPARE(ui->lblRésultat->text(), shown);
}

void HandlersTest::finishesARunWhateverHappensDuringIt_data()
{
    QTest::addColumn<QString>("event");
    QTest::addColumn<int>("atYield");
    QTest::addColumn<QString>("textAfterwards");
    QTest::addColumn<QString>("permutationsAfterwards");

    // ROMA has 41 yields.
    QTest::newRow("reset at the first yield") << "reset" << 1 << "" << "";
    QTest::newRow("reset at the last yield") << "reset" << 41 << "" << "";
    QTest::newRow("mode switch") << "digits mode" << 10 << "" << "Numero di Vorteno = 24";
    QTest::newRow("typing") << "type XY" << 20 << "ROMAXY" << "Numero di Vorteno = 24";
    QTest::newRow("click on the disabled switch") << "click switch" << 5 << "ROMA" << "Numero di Vorteno = 24";
    QTest::newRow("click on the disabled Calcola") << "click Calcola" << 5 << "ROMA" << "Numero di Vorteno = 24";
}

void HandlersTest::finishesARunWhateverHappensDuringIt()
{
    QFETCH(QString, event);
    QFETCH(int, atYield);
    QFETCH(QString, textAfterwards);
    QFETCH(QString, permutationsAfterwards);

    bool eventKnown = true;
    form->atYield = [&](int yield) {
        if (yield != atYield)
            return;
        if (event == "reset")
            QTest::mouseClick(ui->CmdAzzera, Qt::LeftButton);
        else if (event == "digits mode")
            QTest::mouseClick(ui->OptNumeri, Qt::LeftButton);
        else if (event == "type XY")
            QTest::keyClicks(ui->txtString, "xy");
        else if (event == "click switch")
            QTest::mouseClick(ui->chkDoublons, Qt::LeftButton);
        else if (event == "click Calcola")
            QTest::mouseClick(ui->Command1, Qt::LeftButton);
        else
            eventKnown = false;
    };
    ui->txtString->setFocus();
    ui->txtString->end(false);
    compute("ROMA", true);
    // A misspelt event would otherwise pass every row that expects no change.
    QVERIFY2(eventKnown, qPrintable("unknown event: " + event));

    QCOMPARE(form->yields, 41);
    QCOMPARE(ui->listed(), EngineRun::oracle(EngineRun::characters(QString("ROMA")), true));
    QCOMPARE(ui->lblRésultat->text(), QString("Trovate : 24 / 24"));
    QCOMPARE(ui->lblPermuts->text(), permutationsAfterwards);
    QCOMPARE(ui->txtString->text(), textAfterwards);
    QVERIFY(ui->chkDoublons->isChecked());
    QVERIFY(ui->Command1->isEnabled() && ui->chkDoublons->isEnabled());
}

void HandlersTest::stopsARunWhenTheWindowCloses_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<int>("atYield");

    // ABCDEFGH has 69,281 yields.
    for (const char *how : {"Esci clicked", "close box"}) {
        QTest::addRow("%s at the first yield", how) << how << 1;
        QTest::addRow("%s in the middle", how) << how << 30000;
        QTest::addRow("%s at the last yield", how) << how << 69281;
    }
}

void HandlersTest::stopsARunWhenTheWindowCloses()
{
    QFETCH(QString, how);
    QFETCH(int, atYield);

    compute("ROMA", true); // a finished run whose results must not be touched
    form->yields = 0;
    int totalAtClose = -1;
    form->eventsAtEveryYield = false; // the ways of closing are all sent
    form->atYield = [&](int yield) {
        if (yield == atYield) {
            closeBy(how);
            totalAtClose = form->runState().wordsProduced();
        }
    };
    compute("ABCDEFGH", true);

    QVERIFY(!form->isVisible());
    QCOMPARE(form->yields, atYield); // not one yield after the close
    QVERIFY(form->runState().store() == nullptr);
    QCOMPARE(form->runState().wordsProduced(), totalAtClose); // nothing more produced
    QCOMPARE(ui->List1->model()->rowCount(), 0);
    QCOMPARE(QApplication::overrideCursor(), nullptr);
    QVERIFY(ui->lblRésultat->text() != "Remplissage liste");
}

QTEST_MAIN(HandlersTest)
#include "tst_handlers.moc"
