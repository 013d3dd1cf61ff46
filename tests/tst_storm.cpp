// SPDX-License-Identifier: GPL-3.0-or-later
#include "EngineRun.h"
#include "FormFixture.h"
#include "TestSeed.h"

#include <QRandomGenerator>
#include <QTimerEvent>

// Runs of random words with random events at random yields. Whatever arrives
// during a run, it ends with exactly the engine's list and counts, or, when
// the window was closed, stops at once and touches nothing afterwards.
class StormTest : public QObject
{
    Q_OBJECT

private slots:
    void survivesEventsAtAnyYield_data();
    void survivesEventsAtAnyYield();
    void cleanup();
    void cleanupTestCase();

private:
    // What a long soak reports at its end.
    int m_runs = 0;
    int m_closes = 0;
    int m_events = 0;
    int m_failedSeeds = 0;
};

namespace {

constexpr int RunsPerSeed = 6;

// VORTENO_STORM_RUNS=1000 makes a soak of it; the default keeps it short.
int stormRuns()
{
    bool ok = false;
    const int runs = qEnvironmentVariableIntValue("VORTENO_STORM_RUNS", &ok);
    return ok && runs > 0 ? runs : 12 * RunsPerSeed;
}

int yieldsFor(int n)
{
    int calls = 0;
    for (int k = 0; k < n; ++k)
        calls += permutationCount(n) / permutationCount(n - k);
    return calls;
}

// What a tick must show for the counts of this moment.
QString foundText(const RunState &state, bool exclude)
{
    QString text = "Trovate : " + QString::number(state.wordsStored());
    if (exclude)
        text += " / " + QString::number(state.wordsProduced());
    return text;
}

struct Storm
{
    QRandomGenerator random;
    SteppedForm &form;
    Controls ui;
    bool exclude = true;
    bool closed = false;
    int closedAtYield = 0;
    int lastTickFound = 0;
    int lastTickTotal = 0;
    QStringList failures;
    int events = 0;

    Storm(quint32 seed, SteppedForm &window)
        : random(seed)
        , form(window)
        , ui(window)
    {
    }

    void tick()
    {
        auto *timer = form.findChild<QTimer *>("Timer1");
        if (!timer->isActive())
            return;
        QTimerEvent event(timer->timerId());
        QCoreApplication::sendEvent(timer, &event);
        const RunState &state = form.runState();
        if (ui.lblRésultat->text() != foundText(state, exclude))
            failures << "tick showed " + ui.lblRésultat->text() + ", counts were " + foundText(state, exclude);
        if (state.wordsStored() < lastTickFound || state.wordsProduced() < lastTickTotal || state.wordsStored() > state.wordsProduced())
            failures << "counts went from " + QString("%1/%2").arg(lastTickFound).arg(lastTickTotal)
                            + " to " + foundText(state, true);
        lastTickFound = state.wordsStored();
        lastTickTotal = state.wordsProduced();
    }

    void inject(int yield, bool mayClose)
    {
        ++events;
        switch (random.bounded(mayClose ? 9 : 8)) {
        case 0: QTest::mouseClick(ui.CmdAzzera, Qt::LeftButton); break;
        case 1: QTest::mouseClick(ui.OptNumeri, Qt::LeftButton); break;
        case 2: QTest::mouseClick(ui.OptMaiuscole, Qt::LeftButton); break;
        case 3: QTest::keyClicks(ui.txtString, QString("a1 ?").mid(random.bounded(4), 1)); break;
        case 4: QTest::mouseClick(ui.Command1, Qt::LeftButton); break;
        case 5: QTest::mouseClick(ui.chkDoublons, Qt::LeftButton); break;
        case 6: QTest::keyClick(form.windowHandle(), Qt::Key_C, Qt::AltModifier); break;
        case 7: tick(); break;
        case 8:
            if (random.bounded(2)) {
                QTest::mouseClick(ui.CmdEsci, Qt::LeftButton);
            } else {
                QCloseEvent close;
                QCoreApplication::sendEvent(form.windowHandle(), &close);
            }
            closed = true;
            closedAtYield = yield;
            break;
        }
    }
};

} // namespace

void StormTest::survivesEventsAtAnyYield_data()
{
    QTest::addColumn<quint32>("seed");
    QTest::addColumn<int>("runs");
    const int runs = stormRuns();
    const quint32 firstSeed = testSeed(1);
    for (int first = 0; first < runs; first += RunsPerSeed) {
        const quint32 seed = firstSeed + quint32(first / RunsPerSeed);
        QTest::addRow("seed %u", seed) << seed << std::min(RunsPerSeed, runs - first);
    }
}

void StormTest::survivesEventsAtAnyYield()
{
    QFETCH(quint32, seed);
    QFETCH(int, runs);

    auto form = std::make_unique<SteppedForm>();
    form->show();
    QVERIFY(QTest::qWaitForWindowActive(form.get()));
    for (int run = 0; run < runs; ++run) {
        Storm storm(seed * 100 + run, *form);
        ++m_runs;
        const int n = 1 + storm.random.bounded(8);
        QString word;
        for (int k = 0; k < n; ++k)
            word += QString("AABC'x ").at(storm.random.bounded(7));
        storm.exclude = storm.random.bounded(2) == 0;
        const bool mayClose = storm.random.bounded(4) == 0;
        const QString where = QString("run %1: \"%2\" %3").arg(run).arg(word, storm.exclude ? "excluding" : "keeping");

        const int yields = yieldsFor(n);
        QList<int> eventYields;
        for (int e = storm.random.bounded(1, 16); e > 0; --e)
            eventYields << storm.random.bounded(1, yields + 1);
        form->yields = 0;
        form->eventsAtEveryYield = false; // every event of the storm is sent
        form->atYield = [&](int yield) {
            if (storm.closed)
                storm.failures << QString("yield %1 after the close").arg(yield);
            for (int at : std::as_const(eventYields))
                if (at == yield && !storm.closed)
                    storm.inject(yield, mayClose);
        };

        storm.ui.chkDoublons->setChecked(storm.exclude);
        storm.ui.txtString->setText(word);
        QTest::mouseClick(storm.ui.Command1, Qt::LeftButton);
        form->atYield = nullptr;
        m_events += storm.events;
        m_closes += storm.closed ? 1 : 0;

        QVERIFY2(storm.failures.isEmpty(), qPrintable(where + ": " + storm.failures.join("; ")));
        QCOMPARE(QApplication::overrideCursor(), nullptr);
        if (storm.closed) {
            QVERIFY2(form->yields == storm.closedAtYield, qPrintable(where));
            QVERIFY2(form->runState().store() == nullptr, qPrintable(where));
            QVERIFY2(!form->isVisible(), qPrintable(where));
            form = std::make_unique<SteppedForm>();
            form->show();
            QVERIFY(QTest::qWaitForWindowActive(form.get()));
            continue;
        }
        const QStringList expected = EngineRun::oracle(EngineRun::characters(word), storm.exclude);
        QVERIFY2(form->yields == yields, qPrintable(where));
        QVERIFY2(Controls(*form).listed() == expected, qPrintable(where));
        QCOMPARE(storm.ui.lblRésultat->text(), foundText(form->runState(), storm.exclude));
        QCOMPARE(form->runState().wordsProduced(), permutationCount(n));
        QCOMPARE(form->runState().wordsStored(), expected.size());
        QVERIFY(storm.ui.Command1->isEnabled() && storm.ui.chkDoublons->isEnabled());
        const QString permutations = storm.ui.lblPermuts->text();
        QVERIFY2(permutations.isEmpty() || permutations == "Numero di Vorteno = " + QString::number(permutationCount(n)),
                 qPrintable(where + ": " + permutations));
    }
}

void StormTest::cleanup()
{
    if (QTest::currentTestFailed())
        ++m_failedSeeds;
}

void StormTest::cleanupTestCase()
{
    qInfo("storm: %d runs, %d of them closed at a yield, %d events injected, %d seeds failed",
          m_runs, m_closes, m_events, m_failedSeeds);
}

QTEST_MAIN(StormTest)
#include "tst_storm.moc"
