// SPDX-License-Identifier: GPL-3.0-or-later
#include "ChildProcess.h"
#include "EngineRun.h"
#include "TestSeed.h"
#include "WordStore.h"

#include <QCoreApplication>
#include <QProcess>
#include <QRandomGenerator>
#include <QTest>

#include <csignal>
#include <cstdlib>
#include <functional>
#include <set>

#ifdef Q_OS_UNIX
#include <sys/resource.h>
#endif

// Checks the engine that arranges a list of characters into words, and the WordStore that records
// and looks up words. Qt Test runs the private slots as tests, and a slot with a _data partner
// runs once per row of that partner's table, fetching the columns by name. The engine tests
// compare words, counts and yields with literal lists, with an oracle or with a recomputed trace.
// The store tests drive a WordStore directly. A use that must abort is made in a second process
// started by abortsTheProgram, so the parent survives to judge the exit status and the error text.
class EngineTest : public QObject
{
    Q_OBJECT

private slots:
    void producesWordsInPositionOrder_data();
    void producesWordsInPositionOrder();
    void agreesWithStandardOrder_data();
    void agreesWithStandardOrder();
    void yieldsOncePerCallAfterItsChildren_data();
    void yieldsOncePerCallAfterItsChildren();
    void stopsAtTheYieldThatAsks_data();
    void stopsAtTheYieldThatAsks();
    void keepsClustersWhole();
    void readsTheDuplicateSwitchForEveryWord();
    void storeComparesWordsExactly();
    void storeKeepsOrderAndDuplicatesAcrossGrowth();
    void storeEmptiedByItsReadBackStartsOver_data();
    void storeEmptiedByItsReadBackStartsOver();
    void closedStoreRefusesEveryUse_data();
    void closedStoreRefusesEveryUse();
    void fullStoreRefusesOneWordMore_data();
    void fullStoreRefusesOneWordMore();
    void storeRefusesAWordOfAnotherWidth_data();
    void storeRefusesAWordOfAnotherWidth();
};

void EngineTest::producesWordsInPositionOrder_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("exclude");
    QTest::addColumn<QStringList>("expected");
    // Counts every arrangement, duplicates included, so it stays at n! even where fewer words are
    // kept: AAB excluding keeps 3 words of a total of 6.
    QTest::addColumn<int>("total");

    const QStringList abc{"ABC", "ACB", "BAC", "BCA", "CAB", "CBA"};
    QTest::newRow("ABC excluding") << "ABC" << true << abc << 6;
    QTest::newRow("ABC keeping") << "ABC" << false << abc << 6;
    QTest::newRow("ROMA") << "ROMA" << true
        << QStringList{"ROMA", "ROAM", "RMOA", "RMAO", "RAOM", "RAMO", "ORMA", "ORAM",
                       "OMRA", "OMAR", "OARM", "OAMR", "MROA", "MRAO", "MORA", "MOAR",
                       "MARO", "MAOR", "AROM", "ARMO", "AORM", "AOMR", "AMRO", "AMOR"} << 24;
    QTest::newRow("AAB excluding") << "AAB" << true << QStringList{"AAB", "ABA", "BAA"} << 6;
    // The order follows positions, not letters. With the two A's numbered, the runs are A1A2B,
    // A1BA2, A2A1B, A2BA1, BA1A2, BA2A1, which is why AAB and ABA alternate instead of standing
    // next to their copies.
    QTest::newRow("AAB keeping") << "AAB" << false
        << QStringList{"AAB", "ABA", "AAB", "ABA", "BAA", "BAA"} << 6;
    // Two pairs of equal letters leave 4!/(2!·2!) = 6 distinct words out of 24, each at the place
    // where it first turns up.
    QTest::newRow("AABB excluding") << "AABB" << true
        << QStringList{"AABB", "ABAB", "ABBA", "BAAB", "BABA", "BBAA"} << 24;
    QTest::newRow("AAAA excluding") << "AAAA" << true << QStringList{"AAAA"} << 24;
    QStringList twentyFourAs;
    for (int i = 0; i < 24; ++i)
        twentyFourAs << "AAAA";
    QTest::newRow("AAAA keeping") << "AAAA" << false << twentyFourAs << 24;
    QTest::newRow("apostrophe is a plain character") << "A'B" << true
        << QStringList{"A'B", "AB'", "'AB", "'BA", "BA'", "B'A"} << 6;
    QTest::newRow("case is significant") << "aA" << true << QStringList{"aA", "Aa"} << 2;
    QTest::newRow("two blanks excluding") << "  " << true << QStringList{"  "} << 2;
    QTest::newRow("two blanks keeping") << "  " << false << QStringList{"  ", "  "} << 2;
    QTest::newRow("one character") << "A" << true << QStringList{"A"} << 1;
}

void EngineTest::producesWordsInPositionOrder()
{
    QFETCH(QString, text);
    QFETCH(bool, exclude);
    QFETCH(QStringList, expected);
    QFETCH(int, total);

    const EngineRun run = EngineRun::of(EngineRun::characters(text), exclude);
    QVERIFY(run.finished);
    QCOMPARE(run.words, expected);
    QCOMPARE(run.found, expected.size());
    QCOMPARE(run.total, total);
}

void EngineTest::agreesWithStandardOrder_data()
{
    QTest::addColumn<QStringList>("characters");
    QTest::addColumn<bool>("exclude");

    // Small alphabets make repeated characters, and so duplicates, common.
    QRandomGenerator random(testSeed(20261218));
    const QStringList alphabets{"AB", "ABC", "ABCDEFGH", "A B'", "é😀e\u0301"};
    // The alphabet cycles with period 5 and the switch with period 2, so ten consecutive rows pair
    // each alphabet with both settings, and 60 rows do so six times.
    for (int i = 0; i < 60; ++i) {
        const QString alphabet = alphabets[i % alphabets.size()];
        QStringList clusters;
        for (qsizetype start = 0; start < alphabet.size();) {
            qsizetype length = alphabet[start].isHighSurrogate() ? 2 : 1;
            if (start + length < alphabet.size() && alphabet[start + length] == QChar(0x0301))
                ++length;
            clusters << alphabet.mid(start, length);
            start += length;
        }
        // Lengths run from 1 to 6 for the first 50 rows and from 1 to 8 for the last ten. Longer
        // words cost steeply more, as 8 characters already have 40320 arrangements.
        const int n = 1 + random.bounded(i < 50 ? 6 : 8);
        QStringList characters;
        for (int k = 0; k < n; ++k)
            characters << clusters[random.bounded(int(clusters.size()))];
        const bool exclude = i % 2 == 0;
        QTest::addRow("%s %s", qPrintable(characters.join('|')), exclude ? "excluding" : "keeping")
            << characters << exclude;
    }

    // Characters of many units: a letter under a pile of combining marks.
    const QString piled = QString("a") + QString(QChar(0x0301)).repeated(31);
    // This cluster has 21 UTF-16 units and the one above 32, so clusters of unequal width trade
    // places within a word while the word's total length stays the same.
    const QString shorter = QString("e") + QString(QChar(0x0323)).repeated(20);
    QTest::newRow("piled marks excluding") << QStringList{piled, "B", shorter, piled, "😀"} << true;
    QTest::newRow("piled marks keeping") << QStringList{shorter, piled, "x", shorter} << false;
    // Different characters that spell the same word: only the text counts.
    QTest::newRow("one word spelt two ways") << QStringList{"a", "b", "ab"} << true;
    // With m for the mark, the arrangements e, m, em and em, e, m both spell "emem", so 5 distinct
    // words remain of 6. Comparing characters instead of the joined text would keep both.
    QTest::newRow("a lone mark spelt two ways") << QStringList{"\u0301", "e", "e\u0301"} << true;
    // Three, three and two equal characters leave 8!/(3!·3!·2!) = 560 distinct words of 40320,
    // each 3·32 + 3·21 + 2 = 161 units long.
    QTest::newRow("eight piled characters") << QStringList{piled, shorter, piled, shorter, piled, shorter, "A", "A"}
                                            << true;
}

void EngineTest::agreesWithStandardOrder()
{
    QFETCH(QStringList, characters);
    QFETCH(bool, exclude);

    const auto text = EngineRun::characters(characters);
    const EngineRun run = EngineRun::of(text, exclude);
    const QStringList expected = EngineRun::oracle(text, exclude);
    QCOMPARE(run.words, expected);
    QCOMPARE(run.found, expected.size());
    // The total is the full permutation count whether or not duplicates were dropped, whereas
    // found above counts just the words kept.
    QCOMPARE(run.total, permutationCount(text.size()));
    // A set drops repeats, so equal sizes prove that no word was kept twice, without relying on
    // the oracle.
    if (exclude)
        QCOMPARE(run.words.size(), std::set<QString>(run.words.begin(), run.words.end()).size());
}

void EngineTest::yieldsOncePerCallAfterItsChildren_data()
{
    QTest::addColumn<int>("n");
    QTest::addColumn<int>("calls");

    // One call per prefix shorter than the word, the empty one included: the sum of n!/(n-k)! for
    // k from 0 to n-1. For n = 4 that is 1 + 4 + 12 + 24 = 41.
    const int calls[] = {1, 3, 10, 41, 206, 1237, 8660, 69281};
    for (int n = 1; n <= 8; ++n)
        QTest::addRow("n=%d", n) << n << calls[n - 1];
}

// The words counted at each yield, for calls that recurse exactly n - 1 deep
// and yield once each, after all the calls they started.
static void expectedYieldTrace(int n, int length, std::int32_t &total, std::vector<std::int32_t> &trace)
{
    // A call at this length has one child for each character still unused. When the child would
    // complete the word it is counted on the spot, without a call of its own, so the deepest calls
    // have length n - 1 and produce one word each.
    for (int child = 0; child < n - length; ++child) {
        if (length + 1 == n)
            ++total;
        else
            expectedYieldTrace(n, length + 1, total, trace);
    }
    // Pushed after the loop, so a call is recorded behind its children. For n = 2 the trace is 1,
    // 2, 2: one entry for each one-letter prefix, then the outermost call.
    trace.push_back(total);
}

void EngineTest::yieldsOncePerCallAfterItsChildren()
{
    QFETCH(int, n);
    QFETCH(int, calls);

    std::vector<std::int32_t> expected;
    std::int32_t expectedTotal = 0;
    expectedYieldTrace(n, 0, expectedTotal, expected);

    RunState state;
    std::vector<std::int32_t> trace;
    // The first callback answers the duplicate switch, the second runs at each yield. The letters
    // are distinct, so excluding duplicates drops nothing here. The second reads state while the
    // run is still going on, so the trace holds the running count and not the final one.
    QVERIFY(runPermutations(state, EngineRun::characters(QString("ABCDEFGH").left(n)),
                            {[] { return true; }, [&] { trace.push_back(state.wordsProduced()); return true; }}));

    QCOMPARE(int(trace.size()), calls);
    QVERIFY(trace == expected);
    QCOMPARE(state.wordsProduced(), permutationCount(n));
    QCOMPARE(trace.front(), 1); // the first yield follows the first word
}

void EngineTest::stopsAtTheYieldThatAsks_data()
{
    QTest::addColumn<int>("stopAt");
    QTest::addColumn<int>("wordsByThen");

    // ABCD: yield 1 follows word 1; the call on "AB" yields third, after 2 words.
    QTest::newRow("first yield") << 1 << 1;
    QTest::newRow("after a two-word call") << 3 << 2;
    // Yield 41 belongs to the outermost call, after all 24 words are out. Refusing even there must
    // still leave the run reported as not finished.
    QTest::newRow("last yield") << 41 << 24;
}

void EngineTest::stopsAtTheYieldThatAsks()
{
    QFETCH(int, stopAt);
    QFETCH(int, wordsByThen);

    // The callback answers false at exactly the yield numbered stopAt, counting from 1, and the
    // run must make no further yield after that.
    const EngineRun run = EngineRun::of(EngineRun::characters(QString("ABCD")), true,
                                        [stopAt](std::int32_t yield) { return yield < stopAt; });
    QVERIFY(!run.finished);
    QCOMPARE(run.yields, stopAt);
    QCOMPARE(run.total, wordsByThen);
    // Stopping early must leave a clean prefix of the full order, with no word lost or added.
    QCOMPARE(run.words, EngineRun::oracle(EngineRun::characters(QString("ABCD")), true).mid(0, wordsByThen));
}

void EngineTest::keepsClustersWhole()
{
    const QStringList characters{"😀", "e\u0301", "x"};
    const EngineRun run = EngineRun::of(EngineRun::characters(characters), true);
    QCOMPARE(run.words, (QStringList{"😀e\u0301x", "😀xe\u0301", "e\u0301😀x",
                                     "e\u0301x😀", "x😀e\u0301", "xe\u0301😀"}));
    // A word that starts with a low surrogate or ends with a high one would show that the emoji's
    // two units had been separated.
    for (const QString &word : run.words)
        QVERIFY(!word.isEmpty() && !word.back().isHighSurrogate() && !word.front().isLowSurrogate());
}

void EngineTest::readsTheDuplicateSwitchForEveryWord()
{
    RunState state;
    int reads = 0;
    QVERIFY(runPermutations(state, EngineRun::characters(QString("AAB")),
                            {[&] { ++reads; return true; }, [] { return true; }}));
    // AAB has 3! = 6 arrangements but 3 distinct words. Six reads show that the switch is
    // consulted for duplicates too and is not cached at the start, so a change in mid-run can take
    // effect.
    QCOMPARE(reads, 6);
}

void EngineTest::storeComparesWordsExactly()
{
    WordStore store;
    QCOMPARE(store.recordCount(), 0);
    QVERIFY(!store.contains(u"ROMA"));
    store.append(u"ROMA");
    store.append(u"A'BC");
    QCOMPARE(store.recordCount(), 2);
    QVERIFY(store.contains(u"ROMA"));
    QVERIFY(store.contains(u"A'BC"));
    QVERIFY(!store.contains(u"roma"));
    // A lookup of another width is merely answered with false, while appending such a word aborts,
    // as storeRefusesAWordOfAnotherWidth checks.
    QVERIFY(!store.contains(u"ROM"));
    QVERIFY(!store.contains(u"ROMAA"));
    QVERIFY(!store.contains(u"ABC'"));
    QVERIFY(!store.contains(u""));

    QVERIFY(!store.appendIfAbsent(u"ROMA"));
    QVERIFY(store.appendIfAbsent(u"roma"));
    QCOMPARE(store.recordCount(), 3);
    std::vector<std::u16string> kept;
    store.forEachWord([&](std::u16string_view word) { kept.emplace_back(word); });
    QVERIFY(kept == (std::vector<std::u16string>{u"ROMA", u"A'BC", u"roma"}));
}

void EngineTest::storeKeepsOrderAndDuplicatesAcrossGrowth()
{
    // No reserve: the index has to grow many times while words arrive.
    WordStore store;
    std::vector<std::u16string> expected;
    for (int i = 0; i < 3000; ++i) {
        // Padding to three digits gives all words the same width, which the store demands. The
        // remainder makes each of the 1000 words arrive three times, and append keeps the repeats.
        const std::u16string word = QString::number(i % 1000).rightJustified(3, '0').toStdU16String();
        store.append(word);
        expected.push_back(word);
    }
    QCOMPARE(store.recordCount(), 3000);
    std::vector<std::u16string> seen;
    store.forEachWord([&](std::u16string_view w) { seen.emplace_back(w); });
    QVERIFY(seen == expected);
    for (int i = 0; i < 1000; ++i)
        QVERIFY(store.contains(QString::number(i).rightJustified(3, '0').toStdU16String()));
    QVERIFY(!store.contains(u"1000"));
    QVERIFY(!store.contains(u"A00"));
    store.close();
    QVERIFY(!store.isOpen());
}

void EngineTest::storeEmptiedByItsReadBackStartsOver_data()
{
    QTest::addColumn<QStringList>("before");
    QTest::addColumn<QStringList>("after");
    QTest::addColumn<QStringList>("kept");

    QTest::newRow("same words again") << QStringList{"ROMA", "AMOR", "OMAR"} << QStringList{"ROMA", "OMAR", "AMOR"}
                                      << QStringList{"ROMA", "OMAR", "AMOR"};
    QTest::newRow("same words, other order") << QStringList{"ROMA", "AMOR"} << QStringList{"AMOR", "ROMA", "AMOR"}
                                             << QStringList{"AMOR", "ROMA"};
    QTest::newRow("narrower words") << QStringList{"ABCDEFGH", "HGFEDCBA"} << QStringList{"AB", "BA", "AB"}
                                    << QStringList{"AB", "BA"};
    QTest::newRow("wider words") << QStringList{"AB", "BA", "AB"} << QStringList{"WXYZ", "ZYXW", "WXYZ"}
                                 << QStringList{"WXYZ", "ZYXW"};
}

// The read-back hands the words over and leaves the store open and empty:
// nothing of them may show through, neither in the lookup nor in the next
// read-back, whatever the width of the words that follow.
void EngineTest::storeEmptiedByItsReadBackStartsOver()
{
    QFETCH(QStringList, before);
    QFETCH(QStringList, after);
    QFETCH(QStringList, kept);

    WordStore store;
    for (const QString &word : before)
        store.appendIfAbsent(word.toStdU16String());

    store.takeWords();
    QVERIFY(store.isOpen());
    QCOMPARE(store.recordCount(), 0);
    for (const QString &word : before)
        QVERIFY(!store.contains(word.toStdU16String()));
    // The first word after the read-back goes in through append and the rest through
    // appendIfAbsent, so both ways in meet a store that was just emptied. This first word also
    // sets the new width, and after must not be empty.
    store.append(after.front().toStdU16String());
    for (const QString &word : after.mid(1))
        store.appendIfAbsent(word.toStdU16String());

    const WordRecords words = store.takeWords();
    QStringList readBack;
    for (std::size_t record = 0; record < words.size(); ++record)
        readBack << QString::fromStdU16String(std::u16string(words[record]));
    QCOMPARE(readBack, kept);
    QVERIFY(store.isOpen());
    QCOMPARE(store.recordCount(), 0);
    QVERIFY(!store.contains(kept.front().toStdU16String()));
}

void EngineTest::closedStoreRefusesEveryUse_data()
{
    // The number selects the case in the switch of closedStoreRefusesEveryUse, so rows and cases
    // have to be changed together.
    QTest::addColumn<int>("use");
    QTest::newRow("record count") << 0;
    QTest::newRow("lookup") << 1;
    QTest::newRow("append") << 2;
    QTest::newRow("read-back") << 3;
}

// Set in the child that abortsTheProgram starts.
constexpr char abortingChildVariable[] = "VORTENO_ABORTING_CHILD";

// abort() raises SIGABRT where there are signals; on Windows it ends the
// program with status 3.
static bool endedByAbort(const QProcess &process)
{
#ifdef Q_OS_WIN
    return process.exitStatus() == QProcess::NormalExit && process.exitCode() == 3;
#else
    return process.exitStatus() == QProcess::CrashExit;
#endif
}

// The use must end the program with an abort that says why, so it runs in a
// child: this test program started again on the current test and data row
// alone, which makes the use instead of starting another child.
static bool abortsTheProgram(const std::function<void()> &use, const QByteArray &reason)
{
    // In the child this branch never returns: either the use aborts, or the exit below ends the
    // process. A child therefore cannot start another child.
    if (qEnvironmentVariableIsSet(abortingChildVariable)) {
        std::signal(SIGABRT, SIG_DFL); // no test-library crash report
#ifdef Q_OS_UNIX
        // A core size limit of zero keeps the intended abort from leaving a core dump behind.
        const rlimit noCore{0, 0};
        setrlimit(RLIMIT_CORE, &noCore);
#endif
        use();
        // Reached only if the use came back. Status 0 is not what endedByAbort accepts on either
        // platform, so the parent reports failure.
        std::_Exit(0);
    }
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(abortingChildVariable, "1");
    child.setProcessEnvironment(environment);
    // Qt Test takes "function:row" as an argument and runs that single row, for example
    // "closedStoreRefusesEveryUse:lookup". Row tags must stay unique within a table for this to
    // hit the right one.
    const QString testAndRow = QString::fromLatin1(QTest::currentTestFunction()) + ':'
        + QString::fromLatin1(QTest::currentDataTag());
    const bool ended = waitForChild(child, [&](QProcess &process) {
        process.start(QCoreApplication::applicationFilePath(), {testAndRow});
    });
    // The exit status alone is not enough, since on Unix a segmentation fault also counts as a
    // crash exit. The message ties the end to the check under test.
    return ended && endedByAbort(child)
        && child.readAllStandardError().contains("WordStore: " + reason);
}

void EngineTest::closedStoreRefusesEveryUse()
{
    QFETCH(int, use);

    const bool aborted = abortsTheProgram([use] {
        WordStore store;
        store.append(u"ROMA");
        store.close();
        switch (use) {
        case 0: store.recordCount(); break;
        case 1: store.contains(u"ROMA"); break;
        case 2: store.append(u"AMOR"); break;
        case 3: store.forEachWord([](std::u16string_view) {}); break;
        }
    }, "used after close");
    QVERIFY2(aborted, "a closed store answered");
}

void EngineTest::fullStoreRefusesOneWordMore_data()
{
    QTest::addColumn<bool>("lookUp");
    QTest::newRow("append") << false;
    QTest::newRow("append if absent") << true;
}

// The index numbers records in 16 bits, which a run's 8! words fit.
void EngineTest::fullStoreRefusesOneWordMore()
{
    QFETCH(bool, lookUp);

    WordStore store;
    std::u16string word(2, u'\0');
    for (std::size_t record = 0; record < WordStore::MaximumRecords; ++record) {
        // Remainder and quotient together give each record its own two-unit word: record 1234
        // becomes the units 234 and 1.
        word[0] = static_cast<char16_t>(record % 1000);
        word[1] = static_cast<char16_t>(record / 1000);
        QVERIFY(store.appendIfAbsent(word));
    }
    QCOMPARE(store.recordCount(), std::int32_t(WordStore::MaximumRecords));
    QVERIFY(store.contains(word));

    // The child starts this function anew and fills its own store before it gets here; the
    // parent's store is left alone. The extra word is eight units wide against two in the records,
    // so the expected message depends on the store checking its capacity before the width.
    const bool aborted = abortsTheProgram([&] {
        if (lookUp)
            store.appendIfAbsent(u"one more");
        else
            store.append(u"one more");
    }, "more words than the index can number");
    QVERIFY2(aborted, "a full store took one word more");
}

void EngineTest::storeRefusesAWordOfAnotherWidth_data()
{
    QTest::addColumn<bool>("lookUp");
    QTest::addColumn<QString>("word");
    QTest::newRow("append, shorter") << false << "ROM";
    QTest::newRow("append, longer") << false << "ROMAA";
    QTest::newRow("append if absent, shorter") << true << "ROM";
    QTest::newRow("append if absent, longer") << true << "ROMAA";
}

// Records have the first word's width: a word of another would be read back
// as pieces of its neighbours.
void EngineTest::storeRefusesAWordOfAnotherWidth()
{
    QFETCH(bool, lookUp);
    QFETCH(QString, word);

    const bool aborted = abortsTheProgram([&] {
        WordStore store;
        store.append(u"ROMA");
        const std::u16string other = word.toStdU16String();
        if (lookUp)
            store.appendIfAbsent(other);
        else
            store.append(other);
    }, "a word of another width than the first");
    QVERIFY2(aborted, "a store took a word of another width");
}

// Creates a QCoreApplication without a GUI, which applicationFilePath needs, and parses the
// "function:row" argument passed to a child.
QTEST_GUILESS_MAIN(EngineTest)
#include "tst_engine.moc"
