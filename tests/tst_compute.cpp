// SPDX-License-Identifier: GPL-3.0-or-later
#include "EngineRun.h"
#include "FormFixture.h"
#include "UserCharacters.h"

// The compute command, the counts it shows and the list it fills.
class ComputeTest : public QObject, public WindowFixture<SteppedForm>
{
    Q_OBJECT

private slots:
    // QtTest calls init before and cleanup after each test function, and around each row of one
    // that has data, so no row sees another's window.
    void init();
    void cleanup();

    // A slot whose name ends in _data fills the table for the slot of the same name without it,
    // and is not run as a test itself.
    void rejectsEmptyAndOverlongText_data();
    void rejectsEmptyAndOverlongText();
    void listsEveryPermutation_data();
    void listsEveryPermutation();
    void startsEverySecondRunFromZero_data();
    void startsEverySecondRunFromZero();
    void showsProgressOnlyAtTicks();
    void fillsTheListHiddenBehindItsStatus();
    void givesTheFocusBackAfterARun_data();
    void givesTheFocusBackAfterARun();
    void keepsTheFocusTheUserMovedDuringARun();
};

void ComputeTest::init()
{
    // When this fails, QtTest leaves out the test function and goes on to the next.
    QVERIFY(openWindow());
}

void ComputeTest::cleanup()
{
    closeWindow();
    // Override cursors belong to the application, not to the window: one left behind by a run
    // would still be there in the next row.
    QCOMPARE(QApplication::overrideCursor(), nullptr);
}

// Each row expects the text box emptied, whichever message is shown and whether the request comes
// by mouse or by key.
void ComputeTest::rejectsEmptyAndOverlongText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("textAfterwards");
    QTest::addColumn<bool>("byAccessKey");

    const QString empty = "Non hai inserito nessun carattere";
    const QString overlong = "Puoi inserire fino a un massimo di otto caratteri!";
    QTest::newRow("empty, clicked") << "" << empty << "" << false;
    QTest::newRow("empty, Alt+C") << "" << empty << "" << true;
    QTest::newRow("nine characters") << "ABCDEFGHI" << overlong << "" << false;
    QTest::newRow("nine characters, Alt+C") << "ABCDEFGHI" << overlong << "" << true;
    // Blanks count as characters: nine of them are too many, not an empty text.
    QTest::newRow("nine blanks") << "         " << overlong << "" << false;
    // Nine characters to the user, though 18 UTF-16 units.
    QTest::newRow("nine accented letters") << QString("e\u0301").repeated(9) << overlong << "" << false;
    // Eight characters, but past what eight characters may cost.
    QTest::newRow("eight letters, 1000 accents each")
        << (QString("Z") + QString(QChar(0x0301)).repeated(1000)).repeated(8) << overlong << "" << false;
    // One character to the user, but 1 + 160 = 161 units. The row of 8 characters with 20 units
    // each, 160 in all, is accepted in listsEveryPermutation.
    QTest::newRow("161 units") << (QString("A") + QString(QChar(0x0301)).repeated(160)) << overlong << "" << false;
}

// Makes a good run first, then the refused request, and checks that list, counts and run state are
// still those of the good run.
void ComputeTest::rejectsEmptyAndOverlongText()
{
    QFETCH(QString, text);
    QFETCH(QString, message);
    QFETCH(QString, textAfterwards);
    QFETCH(bool, byAccessKey);

    compute("AAB", true); // what a rejected request must leave alone
    ui->txtString->setText(text);
    // Puts the focus elsewhere, so that finding it in the text box below shows that the refusal
    // moved it there.
    ui->CmdEsci->setFocus();

    MessageSeen seen;
    // Has to be set up before the request, as the box may hold up the click until it is answered.
    answerNextMessageBox(seen);
    if (byAccessKey)
        QTest::keyClick(form.get(), Qt::Key_C, Qt::AltModifier);
    else
        QTest::mouseClick(ui->Command1, Qt::LeftButton);
    QTRY_VERIFY(seen.shown);

    QCOMPARE(seen.title, QString("  Attenzione!!!"));
    QCOMPARE(seen.text, message);
    QVERIFY(seen.onlyOk);
    QVERIFY(seen.noIcon);
    QCOMPARE(ui->txtString->text(), textAfterwards);
    QCOMPARE(form->focusWidget(), ui->txtString);
    // The parentheses keep the macro from taking the commas inside the braces as the ends of its
    // arguments.
    QCOMPARE(ui->listed(), (QStringList{"AAB", "ABA", "BAA"}));
    QCOMPARE(ui->lblPermuts->text(), QString("Numero di Vorteno = 6"));
    QCOMPARE(ui->lblRésultat->text(), QString("Trovate : 3 / 6"));
    // AAB gives 3! = 6 words, of which 3 differ: six produced, three stored.
    QCOMPARE(form->runState().wordsProduced(), 6);
    QCOMPARE(form->runState().wordsStored(), 3);
}

// When repeats are excluded the result shows the words kept and those produced, as in "3 / 6";
// when they are kept it shows one number.
void ComputeTest::listsEveryPermutation_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("exclude");
    QTest::addColumn<QString>("permutations");
    QTest::addColumn<QString>("found");

    QTest::newRow("ROMA excluding") << "ROMA" << true << "Numero di Vorteno = 24" << "Trovate : 24 / 24";
    QTest::newRow("ROMA keeping") << "ROMA" << false << "Numero di Vorteno = 24" << "Trovate : 24";
    QTest::newRow("AAB excluding") << "AAB" << true << "Numero di Vorteno = 6" << "Trovate : 3 / 6";
    QTest::newRow("AAB keeping") << "AAB" << false << "Numero di Vorteno = 6" << "Trovate : 6";
    QTest::newRow("AAAA excluding") << "AAAA" << true << "Numero di Vorteno = 24" << "Trovate : 1 / 24";
    QTest::newRow("one character") << "A" << true << "Numero di Vorteno = 1" << "Trovate : 1 / 1";
    // Two blanks can be swapped, 2! = 2 words, but both read alike, so one is left.
    QTest::newRow("two blanks excluding") << "  " << true << "Numero di Vorteno = 2" << "Trovate : 1 / 2";
    QTest::newRow("two blanks keeping") << "  " << false << "Numero di Vorteno = 2" << "Trovate : 2";
    QTest::newRow("lower case kept as pasted") << "roma" << true << "Numero di Vorteno = 24" << "Trovate : 24 / 24";
    QTest::newRow("eight characters") << "ABCDEFGH" << false << "Numero di Vorteno = 40320" << "Trovate : 40320";
    // Four pairs of equal letters: 40320 / (2 * 2 * 2 * 2) = 2520.
    QTest::newRow("eight characters excluding") << "AABBCCDD" << true << "Numero di Vorteno = 40320" << "Trovate : 2520 / 40320";
    // Five UTF-16 units but three characters, so 3! = 6; splitting the emoji or the accent would
    // give more.
    QTest::newRow("emoji and accent stay whole") << QString("😀e\u0301B") << true << "Numero di Vorteno = 6" << "Trovate : 6 / 6";
    // Four a and four é: 8! / (4! * 4!) = 40320 / 576 = 70.
    QTest::newRow("eight accented letters") << QString("ae\u0301").repeated(4) << true << "Numero di Vorteno = 40320" << "Trovate : 70 / 40320";
    QTest::newRow("flag after an emoji") << QString("😀🇮🇹B") << true << "Numero di Vorteno = 6" << "Trovate : 6 / 6";
    QTest::newRow("eight characters of 160 units")
        << (QString("A") + QString(QChar(0x0301)).repeated(19)).repeated(7) + "B" + QString(QChar(0x0301)).repeated(19)
        << false << "Numero di Vorteno = 40320" << "Trovate : 40320";
}

void ComputeTest::listsEveryPermutation()
{
    QFETCH(QString, text);
    QFETCH(bool, exclude);
    QFETCH(QString, permutations);
    QFETCH(QString, found);

    compute(text, exclude);

    QCOMPARE(ui->lblPermuts->text(), permutations);
    QCOMPARE(ui->lblRésultat->text(), found);
    // Comparing string lists checks the order of the words too, not just which ones are there.
    QCOMPARE(ui->listed(), EngineRun::oracle(userCharacters(text), exclude));
    QVERIFY(ui->List1->isVisible());
    QVERIFY(ui->Command1->isEnabled());
    QVERIFY(ui->chkDoublons->isEnabled());
    QCOMPARE(QApplication::overrideCursor(), nullptr);
    QVERIFY(!form->runState().store()->isOpen()); // closed, still held until the next run
}

void ComputeTest::startsEverySecondRunFromZero_data()
{
    QTest::addColumn<QString>("firstText");
    QTest::addColumn<bool>("firstExcludes");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("exclude");
    QTest::addColumn<QString>("found");

    QTest::newRow("AAB after ROMA") << "ROMA" << false << "AAB" << true << "Trovate : 3 / 6";
    // The same words as the run before, which a store on its memory must not know.
    QTest::newRow("AMOR after ROMA") << "ROMA" << true << "AMOR" << true << "Trovate : 24 / 24";
    QTest::newRow("shorter words") << "ABCDEFGH" << true << "AB" << true << "Trovate : 2 / 2";
    QTest::newRow("longer words") << "AB" << false << "AABBCCDD" << true << "Trovate : 2520 / 40320";
}

// Both runs are made in one window, so anything kept from the first would show in the second's
// list or counts.
void ComputeTest::startsEverySecondRunFromZero()
{
    QFETCH(QString, firstText);
    QFETCH(bool, firstExcludes);
    QFETCH(QString, text);
    QFETCH(bool, exclude);
    QFETCH(QString, found);

    compute(firstText, firstExcludes);
    QCOMPARE(ui->listed(), EngineRun::oracle(userCharacters(firstText), firstExcludes));

    compute(text, exclude);
    const QStringList expected = EngineRun::oracle(userCharacters(text), exclude);
    QCOMPARE(ui->listed(), expected);
    QCOMPARE(ui->lblRésultat->text(), found);
    // All arrangements count as produced, repeats included; only the words in the list count as
    // stored.
    QCOMPARE(form->runState().wordsProduced(), permutationCount(userCharacters(text).size()));
    QCOMPARE(form->runState().wordsStored(), expected.size());
}

// At every yield, what the window showed then.
struct Snapshot
{
    // The text of lblRésultat, either the last run's or the counts at the latest tick.
    QString result;
    bool computeEnabled;
    bool switchEnabled;
    // True while the application's override cursor is the wait cursor.
    bool busy;
    int ticks; // Timer1's timeouts so far
};

// Takes a snapshot at each yield of a slowed run, then goes through them in order: the controls
// must be off throughout, and the counts may change only after a tick and only upwards.
void ComputeTest::showsProgressOnlyAtTicks()
{
    compute("ROMA", true);
    QCOMPARE(ui->lblRésultat->text(), QString("Trovate : 24 / 24"));

    // Slowed down so that the 500 ms timer ticks several times in the run.
    QList<Snapshot> seen;
    int timeouts = 0;
    // The context of the connection below. It is destroyed before timeouts, which ends the
    // connection while the counter still exists.
    QObject counting;
    connect(form->findChild<QTimer *>("Timer1"), &QTimer::timeout, &counting, [&] { ++timeouts; });
    form->atYield = [&](int) {
        // 206 yields of 8 ms make about 1650 ms, room for three ticks of 500 ms.
        QTest::qSleep(8);
        seen.append({ui->lblRésultat->text(), ui->Command1->isEnabled(), ui->chkDoublons->isEnabled(),
                     QApplication::overrideCursor() && QApplication::overrideCursor()->shape() == Qt::WaitCursor,
                     timeouts});
    };
    compute("AABCD", true); // 206 yields: about 1.7 s
    QCOMPARE(ui->lblRésultat->text(), QString("Trovate : 60 / 120"));

    QVERIFY(!seen.isEmpty());
    QCOMPARE(seen.front().result, QString("Trovate : 24 / 24")); // the last run's text until the first tick
    int lastFound = 0;
    int lastTotal = 0;
    int ticks = 0;
    int lastTimeouts = 0;
    QString lastResult = seen.front().result;
    for (const Snapshot &snapshot : seen) {
        QVERIFY(!snapshot.computeEnabled && !snapshot.switchEnabled && snapshot.busy);
        // The text changes only where the timer has ticked since the last yield.
        QVERIFY2(snapshot.result == lastResult || snapshot.ticks > lastTimeouts, qPrintable(snapshot.result));
        lastResult = snapshot.result;
        lastTimeouts = snapshot.ticks;
        // Snapshots from before the first tick still show the last run's text, which says nothing
        // about this one.
        if (snapshot.result == "Trovate : 24 / 24" && ticks == 0)
            continue;
        const QStringList numbers = snapshot.result.mid(QString("Trovate : ").size()).split(" / ");
        // On failure this leaves the function, so the two reads below stay within the list.
        QCOMPARE(numbers.size(), 2);
        const int found = numbers[0].toInt();
        const int total = numbers[1].toInt();
        QVERIFY2(found <= total, qPrintable(snapshot.result));
        QVERIFY2(found >= lastFound && total >= lastTotal, qPrintable(snapshot.result));
        // Counts the changes in the numbers shown, not the timer's timeouts: two ticks with the
        // same numbers count once.
        if (found != lastFound || total != lastTotal)
            ++ticks;
        lastFound = found;
        lastTotal = total;
    }
    // A tick may come after the last arrangement, in the run's last yields,
    // and show the whole count: the earlier ones showed the counts on the way.
    QVERIFY2(ticks >= 2, qPrintable(QString::number(ticks)));
}

void ComputeTest::fillsTheListHiddenBehindItsStatus()
{
    // The status has to reach the screen before the fill, which handles no events.
    QStringList painted;
    // Notes what the label shows each time it is painted. It returns false, so the label still
    // gets the event and paints itself.
    struct PaintWatcher : QObject
    {
        std::function<void()> onPaint;
        bool eventFilter(QObject *, QEvent *event) override
        {
            if (event->type() == QEvent::Paint)
                onPaint();
            return false;
        }
    } watcher;
    watcher.onPaint = [&] { painted << ui->lblRésultat->text(); };
    ui->lblRésultat->installEventFilter(&watcher);
    QList<bool> visibleWhenFilled;
    connect(ui->List1->model(), &QAbstractItemModel::modelReset, this, [&] {
        // A reset that leaves the model empty is not a fill and is passed over.
        if (ui->List1->model()->rowCount() > 0)
            visibleWhenFilled << ui->List1->isVisible();
    });

    compute("ROMA", true);
    // Just one paint, that of the status: the final text is already set when compute returns, but
    // has not been painted yet.
    QCOMPARE(painted, QStringList{"Remplissage liste"});
    QCOMPARE(visibleWhenFilled, QList<bool>{false});
    QCOMPARE(ui->lblRésultat->text(), QString("Trovate : 24 / 24"));
    QVERIFY(ui->List1->isVisible());
}

void ComputeTest::givesTheFocusBackAfterARun_data()
{
    QTest::addColumn<QString>("focused");
    QTest::addColumn<bool>("byAccessKey");
    // In each row the same control as before the run.
    QTest::addColumn<QString>("focusedAfterwards");

    // Disabling Calcola moves its focus on; hiding the list moves the list's.
    QTest::newRow("Calcola pressed with Space") << "Command1" << false << "Command1";
    QTest::newRow("Alt+C in the list") << "List1" << true << "List1";
    QTest::newRow("Alt+C in the text box") << "txtString" << true << "txtString";
}

void ComputeTest::givesTheFocusBackAfterARun()
{
    QFETCH(QString, focused);
    QFETCH(bool, byAccessKey);
    QFETCH(QString, focusedAfterwards);

    compute("ROMA", true); // a filled list to stand in
    auto *control = form->findChild<QWidget *>(focused);
    control->setFocus();
    // Space presses the focused button itself; Alt+C has to reach Calcola from whichever control
    // has the focus.
    if (byAccessKey)
        QTest::keyClick(control, Qt::Key_C, Qt::AltModifier);
    else
        QTest::keyClick(control, Qt::Key_Space);
    QTRY_COMPARE(ui->lblRésultat->text(), QString("Trovate : 24 / 24"));
    QTRY_VERIFY(ui->Command1->isEnabled());
    QCOMPARE(QApplication::focusWidget()->objectName(), focusedAfterwards);
}

// The focus is given back only if the user left it alone: here a click in the middle of the run
// moves it, and it has to stay where the click put it.
void ComputeTest::keepsTheFocusTheUserMovedDuringARun()
{
    form->atYield = [&](int yield) {
        if (yield == 20)
            QTest::mouseClick(ui->CmdAzzera, Qt::LeftButton); // gives the text box the focus
    };
    ui->Command1->setFocus();
    QTest::keyClick(ui->Command1, Qt::Key_Space);
    QCOMPARE(QApplication::focusWidget(), ui->txtString);
}

QTEST_MAIN(ComputeTest)
#include "tst_compute.moc"
