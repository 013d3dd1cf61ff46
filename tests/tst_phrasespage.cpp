// SPDX-License-Identifier: GPL-3.0-or-later
#include "DictionaryFixture.h"
#include "PhrasesPage.h"
#include "TextSaver.h"

#include <QClipboard>
#include <QLabel>
#include <QListWidget>
#include <QSemaphore>
#include <QSpinBox>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>

// The "Frasi" page of the dictionary's window, on tests/data/dizionario.txt,
// reached by its access key as a user reaches it.
class PhrasesPageTest : public QObject, public WindowFixture<FixtureForm>
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void showsThePhrases_data();
    void showsThePhrases();
    void isReachedByKeysAndNamed();
    void stopsWhenAsked();
    void closesDuringASearch();
    void followsTheChosenList();
    void copiesAndSavesThePhrases();
    void hasNoPageWithoutADictionary();

private:
    // Opens the dictionary's window on the Frasi page, by Alt+F, and hands
    // the page to act, which must close the window.
    bool openPhrases(const std::function<void(DictionaryDialog &, PhrasesPage &)> &act);

    QTemporaryDir m_folder;
};

// The control with the focus: a spin box rather than its line edit.
static QString focusName()
{
    QWidget *focus = QApplication::focusWidget();
    if (!focus)
        return QStringLiteral("(none)");
    if (qobject_cast<QSpinBox *>(focus->parentWidget()))
        return focus->parentWidget()->objectName();
    if (qobject_cast<QTabBar *>(focus))
        return QStringLiteral("tabs");
    return focus->objectName();
}

static QStringList rowsOf(PhrasesPage &page)
{
    auto *list = part<QListWidget>(page, "phrases");
    QStringList rows;
    for (int row = 0; row < list->count(); ++row)
        rows << list->item(row)->text();
    return rows;
}

void PhrasesPageTest::init()
{
    QVERIFY(m_folder.isValid());
    QVERIFY(openWindow());
    QGuiApplication::clipboard()->setText(QStringLiteral("prima"));
}

void PhrasesPageTest::cleanup()
{
    closeWindow();
}

bool PhrasesPageTest::openPhrases(const std::function<void(DictionaryDialog &, PhrasesPage &)> &act)
{
    return openDictionaryWindow(*form, [&](DictionaryDialog &dialog) {
        QTest::keyClick(dialog.focusWidget(), Qt::Key_F, Qt::AltModifier);
        auto *page = part<PhrasesPage>(dialog, "phrasesPage");
        if (part<QTabWidget>(dialog, "pages")->currentWidget() == page)
            act(dialog, *page);
    });
}

void PhrasesPageTest::showsThePhrases_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("mostWords"); // 0: as the page starts
    QTest::addColumn<int>("shortest");
    QTest::addColumn<QString>("countLine");
    QTest::addColumn<QStringList>("rows");

    QTest::newRow("MANGIARE") << "MANGIARE" << 0 << 0 << "3 frasi, dizionario.txt, 25 voci, 2 righe saltate"
                              << QStringList{"Germania", "mangiare", "mangia re"};
    QTest::newRow("one word a phrase") << "MANGIARE" << 1 << 0 << "2 frasi, dizionario.txt, 25 voci, 2 righe saltate"
                                       << QStringList{"Germania", "mangiare"};
    QTest::newRow("words of three letters") << "MANGIARE" << 0 << 3 << "2 frasi, dizionario.txt, 25 voci, 2 righe saltate"
                                            << QStringList{"Germania", "mangiare"};
    QTest::newRow("ROMA, accents") << "ROMA" << 0 << 0 << "6 frasi, dizionario.txt, 25 voci, 2 righe saltate"
                                   << QStringList{"armo", "armò", "mora", "orma", "ramo", "Roma"};
    QTest::newRow("an apostrophe does not count") << "LORA" << 0 << 0 << "2 frasi, dizionario.txt, 25 voci, 2 righe saltate"
                                                  << QStringList{"l'ora", "lora"};
    QTest::newRow("none") << "XYZ" << 0 << 0 << "0 frasi, dizionario.txt, 25 voci, 2 righe saltate" << QStringList{};
    QTest::newRow("a digit") << "ROMA1" << 0 << 0 << "Nessuna frase: ROMA1 non è fatta solo di lettere" << QStringList{};
}

void PhrasesPageTest::showsThePhrases()
{
    QFETCH(QString, text);
    QFETCH(int, mostWords);
    QFETCH(int, shortest);
    QFETCH(QString, countLine);
    QFETCH(QStringList, rows);

    compute(text, true);
    QString seenCount;
    QStringList seenRows;
    int startingMostWords = 0;
    QStringList enabled;
    QVERIFY(openPhrases([&](DictionaryDialog &dialog, PhrasesPage &page) {
        startingMostWords = part<QSpinBox>(page, "mostWords")->value();
        QTRY_VERIFY(!page.isSearching());
        if (mostWords != 0)
            part<QSpinBox>(page, "mostWords")->setValue(mostWords);
        if (shortest != 0)
            part<QSpinBox>(page, "shortestWord")->setValue(shortest);
        QTRY_VERIFY(!page.isSearching());
        seenCount = part<QLabel>(page, "phrasesCountLine")->text();
        seenRows = rowsOf(page);
        for (const char *name : {"copyPhrasesButton", "savePhrasesButton", "stopButton"}) {
            if (part<QPushButton>(page, name)->isEnabled())
                enabled << QString::fromLatin1(name);
        }
        dialog.reject();
    }));
    QCOMPARE(startingMostWords, 3);
    QCOMPARE(seenCount, countLine);
    QCOMPARE(seenRows, rows);
    QCOMPARE(enabled, rows.isEmpty() ? QStringList() : QStringList({"copyPhrasesButton", "savePhrasesButton"}));
}

// Tab goes through the page's controls in order, each named for a screen
// reader; its access keys reach the two numbers.
void PhrasesPageTest::isReachedByKeysAndNamed()
{
    compute("ROMA", true);
    QStringList order;
    QStringList names;
    QString afterAltM;
    QString afterAltN;
    QVERIFY(openPhrases([&](DictionaryDialog &dialog, PhrasesPage &page) {
        QTRY_VERIFY(!page.isSearching());
        auto *list = part<QListWidget>(page, "phrases");
        list->setFocus();
        for (int i = 0; i < 8; ++i) {
            order << focusName();
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        }
        for (const char *name : {"mostWords", "shortestWord", "phrases"})
            names << part<QWidget>(page, name)->accessibleName();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_M, Qt::AltModifier);
        afterAltM = focusName();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_N, Qt::AltModifier);
        afterAltN = focusName();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        if (QApplication::activeModalWidget() == &dialog)
            dialog.reject();
    }));
    // Ferma is left out when no search runs; the dialog's list of lists
    // comes before the pages.
    QCOMPARE(order, QStringList({"phrases", "copyPhrasesButton", "savePhrasesButton", "closeButton", "listChoice",
                                 "tabs", "mostWords", "shortestWord"}));
    QCOMPARE(names, QStringList({"Parole per frase, al massimo", "Lettere per parola, al minimo", "Frasi del dizionario"}));
    QCOMPARE(afterAltM, QString("mostWords"));
    QCOMPARE(afterAltN, QString("shortestWord"));
}

// The search held after its first phrase: the row is there, the window
// answers, and Ferma ends it there.
void PhrasesPageTest::stopsWhenAsked()
{
    compute("ROMA", true);
    QSemaphore held;
    QSemaphore go;
    QStringList rowsWhileHeld;
    bool stopEnabled = false;
    QString countLine;
    QStringList rows;
    QVERIFY(openPhrases([&](DictionaryDialog &dialog, PhrasesPage &page) {
        QTRY_VERIFY(!page.isSearching());
        page.setAfterEachPhrase([&] {
            held.release();
            go.acquire();
        });
        part<QSpinBox>(page, "mostWords")->setValue(2);
        QTRY_COMPARE(rowsOf(page).size(), 1);
        rowsWhileHeld = rowsOf(page);
        auto *stop = part<QPushButton>(page, "stopButton");
        stopEnabled = stop->isEnabled();
        QTest::mouseClick(stop, Qt::LeftButton);
        go.release(100);
        QTRY_VERIFY(!page.isSearching());
        countLine = part<QLabel>(page, "phrasesCountLine")->text();
        rows = rowsOf(page);
        dialog.reject();
    }));
    QCOMPARE(rowsWhileHeld, QStringList{"armo"});
    QVERIFY(stopEnabled);
    QCOMPARE(countLine, QString("1 frase, dizionario.txt, 25 voci, 2 righe saltate (ricerca fermata)"));
    QCOMPARE(rows, QStringList{"armo"});
}

// Closing the window ends the search it holds, and the program goes on.
void PhrasesPageTest::closesDuringASearch()
{
    compute("ROMA", true);
    QSemaphore go;
    bool searching = false;
    QVERIFY(openPhrases([&](DictionaryDialog &dialog, PhrasesPage &page) {
        QTRY_VERIFY(!page.isSearching());
        page.setAfterEachPhrase([&] { go.acquire(); });
        part<QSpinBox>(page, "mostWords")->setValue(2);
        searching = page.isSearching();
        dialog.reject();
        go.release(100);
    }));
    QVERIFY(searching);
    QVERIFY(!QApplication::activeModalWidget());
    QCOMPARE(ui->listed().size(), 24);
}

// Another list chosen while a search reads the one before: the search ends
// first, and the page searches the new list.
void PhrasesPageTest::followsTheChosenList()
{
    compute("ROMA", true);
    const QString path = m_folder.filePath("beta.txt");
    {
        QFile list(path);
        QVERIFY(list.open(QIODevice::WriteOnly));
        list.write("dog\ngod\n");
    }
    QSemaphore held;
    QSemaphore go;
    QStringList rowsBefore;
    bool chosen = false;
    QString countLine;
    QStringList rows;
    QVERIFY(openPhrases([&](DictionaryDialog &dialog, PhrasesPage &page) {
        QTRY_VERIFY(!page.isSearching());
        rowsBefore = rowsOf(page);
        page.setAfterEachPhrase([&] {
            held.release();
            go.acquire();
        });
        part<QSpinBox>(page, "mostWords")->setValue(2);
        held.acquire();
        // Free to go on: the choice waits for the search to end.
        go.release(1000);
        dialog.setFileChooser([&](QWidget *) { return path; });
        chosen = chooseIn(dialog, "Altro file…");
        QTRY_VERIFY(!page.isSearching());
        countLine = part<QLabel>(page, "phrasesCountLine")->text();
        rows = rowsOf(page);
        dialog.reject();
    }));
    QCOMPARE(rowsBefore.size(), 6);
    QVERIFY(chosen);
    QCOMPARE(countLine, QString("0 frasi, beta.txt, 2 voci"));
    QCOMPARE(rows, QStringList{});
}

static QByteArray contentOf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(unreadable)");
}

void PhrasesPageTest::copiesAndSavesThePhrases()
{
    compute("MANGIARE", true);
    const QString path = m_folder.filePath("frasi.txt");
    QString suggested;
    QStringList suggestedFolders;
    QWidget *saveDialogParent = nullptr;
    form->findChild<TextSaver *>()->setPathChooser([&](QWidget *parent, const QString &suggestion) {
        saveDialogParent = parent;
        suggested = QFileInfo(suggestion).fileName();
        suggestedFolders << QFileInfo(suggestion).absolutePath();
        return path;
    });
    QString copied;
    bool overTheDialog = false;
    QVERIFY(openPhrases([&](DictionaryDialog &dialog, PhrasesPage &page) {
        QTRY_VERIFY(!page.isSearching());
        QTest::mouseClick(part<QPushButton>(page, "copyPhrasesButton"), Qt::LeftButton);
        copied = QGuiApplication::clipboard()->text();
        // The second save starts where the first went.
        QTest::mouseClick(part<QPushButton>(page, "savePhrasesButton"), Qt::LeftButton);
        QTest::mouseClick(part<QPushButton>(page, "savePhrasesButton"), Qt::LeftButton);
        overTheDialog = saveDialogParent == &dialog;
        dialog.reject();
    }));
    QCOMPARE(copied, QString("Germania\nmangiare\nmangia re"));
    QVERIFY(overTheDialog);
    QCOMPARE(suggested, QString("MANGIARE-frasi.txt"));
    QCOMPARE(suggestedFolders, QStringList({firstSaveFolder(), QDir(m_folder.path()).absolutePath()}));
#ifdef Q_OS_WIN
    QCOMPARE(contentOf(path), QByteArray("Germania\r\nmangiare\r\nmangia re\r\n"));
#else
    QCOMPARE(contentOf(path), QByteArray("Germania\nmangiare\nmangia re\n"));
#endif
}

void PhrasesPageTest::hasNoPageWithoutADictionary()
{
    form->setDictionaryOpener([](QString *failure) -> std::unique_ptr<DictionaryFile> {
        *failure = QStringLiteral("nessun dizionario: installa il pacchetto witalian (/usr/share/dict/italian)");
        return nullptr;
    });
    compute("ROMA", true);
    int pages = -1;
    bool tabsShown = true;
    QVERIFY(openDictionaryWindow(*form, [&](DictionaryDialog &dialog) {
        auto *tabs = part<QTabWidget>(dialog, "pages");
        pages = tabs->count();
        tabsShown = tabs->tabBar()->isVisible();
        dialog.reject();
    }));
    QCOMPARE(pages, 1);
    QVERIFY(!tabsShown);
}

QTEST_MAIN(PhrasesPageTest)
#include "tst_phrasespage.moc"
