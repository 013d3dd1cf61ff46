// SPDX-License-Identifier: GPL-3.0-or-later
#include "DictionaryFixture.h"
#include "FakeWordListRegistry.h"
#include "TextSaver.h"

#include <QAction>
#include <QClipboard>
#include <QComboBox>
#include <QListWidget>
#include <QStandardItemModel>
#include <QTemporaryDir>

// The dialog of the list's words that are words of the dictionary, on the
// word list tests/data/dizionario.txt (tst_dictionary says what it holds).
class DictionaryDialogTest : public QObject, public WindowFixture<FixtureForm>
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void showsTheWordsWithTheirSpellings_data();
    void showsTheWordsWithTheirSpellings();
    void enablesTheEntryForTheLastRun_data();
    void enablesTheEntryForTheLastRun();
    void saysWhichPackageToInstall_data();
    void saysWhichPackageToInstall();
    void copiesAndSavesTheSpellings_data();
    void copiesAndSavesTheSpellings();
    void closes_data();
    void closes();
    void opensTheDictionaryOnceAfterTheFirstPaint();
    void opensTheDictionaryOnlyAfterARun();
    void choosesTheWordList_data();
    void choosesTheWordList();
    void filtersTheRowsByASchema_data();
    void filtersTheRowsByASchema();
    void reachesTheNewControlsByKeys();

private:
    QAction *entry(const char *name) const { return form->findChild<QAction *>(QString::fromLatin1(name)); }
    // Opens the dialog through the list's menu and hands it to act, once it
    // is the active window, as a user sees it before typing; act must close
    // it. A dialog left open is closed after five seconds, and the test fails.
    bool openDictionaryWords(const std::function<void(DictionaryDialog &)> &act);

    QTemporaryDir m_folder;
    // The suite's own dictionaries-common, never the system's (on Windows
    // too, in place of the one list the program carries).
    FakeWordListRegistry m_registry;
};

// What the dialog shows, in the order the user meets it.
struct DialogSeen
{
    explicit DialogSeen(DictionaryDialog &dialog)
    {
        title = dialog.windowTitle();
        modal = dialog.isModal() && QApplication::activeModalWidget() == &dialog;
        countLine = part<QLabel>(dialog, "countLine")->text();
        auto *list = part<QListWidget>(dialog, "dictionaryWords");
        listShown = list->isVisible();
        listName = list->accessibleName();
        for (int row = 0; row < list->count(); ++row)
            rows << list->item(row)->text();
        for (const char *name : {"copyButton", "saveButton", "closeButton"}) {
            auto *button = part<QPushButton>(dialog, name);
            if (button->isVisible())
                buttons << button->text() + (button->isEnabled() ? "" : " (disabled)");
        }
        if (QWidget *focus = dialog.focusWidget())
            focused = focus->objectName();
    }

    QString title;
    bool modal = false;
    QString countLine;
    bool listShown = false;
    QString listName;
    QStringList rows;
    QStringList buttons;
    QString focused;
};

void DictionaryDialogTest::initTestCase()
{
    QVERIFY(m_registry.isValid());
    qputenv("VORTENO_WORDLIST_REGISTRY", m_registry.registryFolder().toLocal8Bit());
    qputenv("VORTENO_DICT_FOLDER", m_registry.listFolder().toLocal8Bit());
}

void DictionaryDialogTest::init()
{
    QVERIFY(m_folder.isValid());
    QVERIFY(openWindow());
    QGuiApplication::clipboard()->setText(QStringLiteral("prima"));
}

void DictionaryDialogTest::cleanup()
{
    closeWindow();
    QDir(m_folder.path()).removeRecursively();
    QDir().mkpath(m_folder.path());
}

bool DictionaryDialogTest::openDictionaryWords(const std::function<void(DictionaryDialog &)> &act)
{
    return openDictionaryWindow(*form, act);
}

void DictionaryDialogTest::showsTheWordsWithTheirSpellings_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("exclude");
    QTest::addColumn<QString>("countLine");
    QTest::addColumn<QStringList>("rows");

    QTest::newRow("ROMA: a name, an accented spelling") << "ROMA" << true << "5 parole su 24 (dizionario.txt, 25 voci, 2 righe saltate)"
        << QStringList{"ROMA → Roma (nome proprio)", "RAMO → ramo", "ORMA → orma", "MORA → mora", "ARMO → armo, armò"};
    // Typed as the list spells them, only what differs is shown.
    QTest::newRow("in lower case") << "roma" << true << "5 parole su 24 (dizionario.txt, 25 voci, 2 righe saltate)"
        << QStringList{"roma → Roma (nome proprio)", "ramo", "orma", "mora", "armo → armo, armò"};
    QTest::newRow("only its accent differs") << "CITTA" << true << "1 parola su 60 (dizionario.txt, 25 voci, 2 righe saltate)"
        << QStringList{"CITTA → città"};
    QTest::newRow("accents typed, matched without them") << "ARMÒ" << true << "5 parole su 24 (dizionario.txt, 25 voci, 2 righe saltate)"
        << QStringList{"ARMÒ → armò, armo", "RAMÒ → ramo", "RÒMA → Roma (nome proprio)", "MÒRA → mora", "ÒRMA → orma"};
    QTest::newRow("a name among eight letters") << "MANGIARE" << true << "2 parole su 20.160 (dizionario.txt, 25 voci, 2 righe saltate)"
        << QStringList{"MANGIARE → mangiare", "GERMANIA → Germania (nome proprio)"};
    QTest::newRow("an apostrophe") << "L'ORA" << true << "1 parola su 120 (dizionario.txt, 25 voci, 2 righe saltate)"
        << QStringList{"L'ORA → l'ora"};
    // The list shows AMA twice; the dialog each word once, and how many
    // of the list's rows it is.
    QTest::newRow("duplicates kept") << "AMA" << false << "1 parola (2 volte) su 6 (dizionario.txt, 25 voci, 2 righe saltate)"
        << QStringList{"AMA → ama"};
    QTest::newRow("duplicates kept, an accent") << "CITTA" << false << "1 parola (2 volte) su 120 (dizionario.txt, 25 voci, 2 righe saltate)"
        << QStringList{"CITTA → città"};
    // A ? stands for any letter, as on the command line.
    QTest::newRow("a blank") << "ROM?" << true << "5 parole su 24 (dizionario.txt, 25 voci, 2 righe saltate)"
        << QStringList{"ROM? → Roma (nome proprio)", "R?MO → ramo", "ORM? → orma", "MOR? → mora", "?RMO → armo, armò"};
    QTest::newRow("two blanks, duplicates kept") << "??" << false << "1 parola (2 volte) su 2 (dizionario.txt, 25 voci, 2 righe saltate)"
        << QStringList{"?? → re"};
    QTest::newRow("a blank, no word") << "XY?" << true << "0 parole su 6 (dizionario.txt, 25 voci, 2 righe saltate)" << QStringList{};
    QTest::newRow("no word") << "XYZ" << true << "0 parole su 6 (dizionario.txt, 25 voci, 2 righe saltate)" << QStringList{};
}

void DictionaryDialogTest::showsTheWordsWithTheirSpellings()
{
    QFETCH(QString, text);
    QFETCH(bool, exclude);
    QFETCH(QString, countLine);
    QFETCH(QStringList, rows);

    compute(text, exclude);
    std::optional<DialogSeen> seen;
    QVERIFY(openDictionaryWords([&](DictionaryDialog &dialog) {
        seen.emplace(dialog);
        dialog.reject();
    }));

    QCOMPARE(seen->title, QString("Parole del dizionario"));
    QVERIFY(seen->modal);
    QCOMPARE(seen->countLine, countLine);
    QCOMPARE(seen->rows, rows);
    QVERIFY(seen->listShown);
    QCOMPARE(seen->listName, QString("Parole del dizionario"));
    if (rows.isEmpty()) {
        QCOMPARE(seen->buttons, QStringList({"&Copia (disabled)", "&Salva… (disabled)", "C&hiudi"}));
        QCOMPARE(seen->focused, QString("closeButton"));
    } else {
        QCOMPARE(seen->buttons, QStringList({"&Copia", "&Salva…", "C&hiudi"}));
        QCOMPARE(seen->focused, QString("dictionaryWords"));
    }
}

void DictionaryDialogTest::enablesTheEntryForTheLastRun_data()
{
    QTest::addColumn<QStringList>("steps"); // texts to compute, or "Azzera", "switch"
    QTest::addColumn<bool>("enabled");

    QTest::newRow("no run yet") << QStringList{} << false;
    QTest::newRow("a word") << QStringList{"ROMA"} << true;
    QTest::newRow("during a run") << QStringList{"ROMA", "during a run"} << false;
    QTest::newRow("digits only") << QStringList{"1234"} << false;
    QTest::newRow("signs and an emoji") << QStringList{"1+😀"} << false;
    QTest::newRow("a letter among digits") << QStringList{"12A"} << true;
    QTest::newRow("a letter under a combining accent") << QStringList{"1E\u0301"} << true;
    QTest::newRow("a blank among digits") << QStringList{"1?"} << true;
    QTest::newRow("blanks alone") << QStringList{"??"} << true;
    QTest::newRow("digits after a word") << QStringList{"ROMA", "1234"} << false;
    QTest::newRow("a word after digits") << QStringList{"1234", "ROMA"} << true;
    // A refused text leaves the last run's list, and its words.
    QTest::newRow("a refused text after a word") << QStringList{"ROMA", ""} << true;
    QTest::newRow("Azzera") << QStringList{"ROMA", "Azzera"} << false;
    QTest::newRow("the switch changed") << QStringList{"ROMA", "switch"} << false;
}

void DictionaryDialogTest::enablesTheEntryForTheLastRun()
{
    QFETCH(QStringList, steps);
    QFETCH(bool, enabled);

    QAction *dictionaryWords = entry("actionParoleDelDizionario");
    std::optional<bool> seen = dictionaryWords->isEnabled();
    for (const QString &step : steps) {
        if (step == "Azzera") {
            QTest::mouseClick(ui->CmdAzzera, Qt::LeftButton);
        } else if (step == "switch") {
            QTest::mouseClick(ui->chkDoublons, Qt::LeftButton);
        } else if (step == "during a run") {
            seen.reset();
            form->atYield = [&](int) {
                if (!seen)
                    seen = dictionaryWords->isEnabled();
            };
            QTest::mouseClick(ui->Command1, Qt::LeftButton);
            QVERIFY(seen);
            continue;
        } else if (step.isEmpty()) {
            MessageSeen refusal;
            answerNextMessageBox(refusal);
            compute(step, true);
            QTRY_VERIFY(refusal.shown);
        } else {
            compute(step, true);
        }
        seen = dictionaryWords->isEnabled();
    }
    QCOMPARE(*seen, enabled);
}

void DictionaryDialogTest::saysWhichPackageToInstall_data()
{
    QTest::addColumn<QString>("list"); // "" for the system's own list missing
    QTest::addColumn<QString>("shown"); // %1: the path

    // What DictionaryFile says when /usr/share/dict/italian is missing.
    QTest::newRow("no list installed") << "" << "Nessun dizionario: installa il pacchetto witalian";
    QTest::newRow("a list that cannot be read") << "cartella"
        << "Nessun dizionario: installa il pacchetto witalian\n"
           "impossibile leggere il dizionario %1: è una cartella";
}

void DictionaryDialogTest::saysWhichPackageToInstall()
{
    QFETCH(QString, list);
    QFETCH(QString, shown);

    const QString path = m_folder.filePath(list);
    QVERIFY(QDir(m_folder.path()).mkpath("cartella"));
    form->setDictionaryOpener([&](QString *failure) -> std::unique_ptr<DictionaryFile> {
        if (!list.isEmpty())
            return DictionaryFile::open(path, failure);
        *failure = QStringLiteral("nessun dizionario: installa il pacchetto witalian (/usr/share/dict/italian)");
        return nullptr;
    });
    compute("ROMA", true);
    QVERIFY(entry("actionParoleDelDizionario")->isEnabled());
    std::optional<DialogSeen> seen;
    QVERIFY(openDictionaryWords([&](DictionaryDialog &dialog) {
        seen.emplace(dialog);
        dialog.reject();
    }));

    QCOMPARE(seen->title, QString("Parole del dizionario"));
    QCOMPARE(seen->countLine, shown.contains("%1") ? shown.arg(path) : shown);
    QVERIFY(!seen->listShown);
    QCOMPARE(seen->buttons, QStringList{"C&hiudi"});
    QCOMPARE(seen->focused, QString("closeButton"));
}

static QByteArray contentOf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(unreadable)");
}

void DictionaryDialogTest::copiesAndSavesTheSpellings_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("spellings"); // one per line, as copied
    QTest::addColumn<QString>("suggested");

    QTest::newRow("ROMA") << "ROMA" << "Roma\nramo\norma\nmora\narmo\narmò" << "ROMA-parole.txt";
    QTest::newRow("accents and a name") << "MANGIARE" << "mangiare\nGermania" << "MANGIARE-parole.txt";
    QTest::newRow("a combining accent") << "CAFÉ" << "cafe\u0301" << "CAFÉ-parole.txt";
    QTest::newRow("an apostrophe") << "L'ORA" << "l'ora" << "L'ORA-parole.txt";
}

void DictionaryDialogTest::copiesAndSavesTheSpellings()
{
    QFETCH(QString, text);
    QFETCH(QString, spellings);
    QFETCH(QString, suggested);

    compute(text, true);
    const QString path = m_folder.filePath("parole.txt");
    QStringList suggestedPaths;
    QWidget *saveDialogParent = nullptr;
    form->findChild<TextSaver *>()->setPathChooser([&](QWidget *parent, const QString &suggestion) {
        saveDialogParent = parent;
        suggestedPaths << suggestion;
        return path;
    });
    QString copied;
    bool saveOverTheDialog = false;
    QVERIFY(openDictionaryWords([&](DictionaryDialog &dialog) {
        QTest::mouseClick(part<QPushButton>(dialog, "copyButton"), Qt::LeftButton);
        copied = QGuiApplication::clipboard()->text();
        // The second save starts where the first went.
        QTest::mouseClick(part<QPushButton>(dialog, "saveButton"), Qt::LeftButton);
        QTest::mouseClick(part<QPushButton>(dialog, "saveButton"), Qt::LeftButton);
        saveOverTheDialog = saveDialogParent == &dialog;
        dialog.reject();
    }));

    QCOMPARE(copied, spellings);
    QVERIFY(saveOverTheDialog);
    QCOMPARE(suggestedPaths.size(), 2);
    QCOMPARE(QFileInfo(suggestedPaths[0]).fileName(), suggested);
    QCOMPARE(QFileInfo(suggestedPaths[0]).absolutePath(), firstSaveFolder());
    QCOMPARE(QFileInfo(suggestedPaths[1]).absolutePath(), QDir(m_folder.path()).absolutePath());
#ifdef Q_OS_WIN
    const QString lineEnd = QStringLiteral("\r\n");
#else
    const QString lineEnd = QStringLiteral("\n");
#endif
    QCOMPARE(contentOf(path), (spellings.split('\n').join(lineEnd) + lineEnd).toUtf8());
    QCOMPARE(QDir(m_folder.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
             QStringList{"parole.txt"});
}

void DictionaryDialogTest::closes_data()
{
    QTest::addColumn<QString>("way");
    QTest::newRow("Chiudi") << "Chiudi";
    QTest::newRow("Escape") << "Escape";
    QTest::newRow("Enter") << "Enter";
    QTest::newRow("Alt+H") << "Alt+H";
}

void DictionaryDialogTest::closes()
{
    QFETCH(QString, way);

    compute("ROMA", true);
    const QStringList listed = ui->listed();
    ui->List1->setFocus();
    bool closedAtOnce = false;
    QVERIFY(openDictionaryWords([&](DictionaryDialog &dialog) {
        QWidget *list = part<QListWidget>(dialog, "dictionaryWords");
        if (way == "Chiudi")
            QTest::mouseClick(part<QPushButton>(dialog, "closeButton"), Qt::LeftButton);
        else if (way == "Escape")
            QTest::keyClick(list, Qt::Key_Escape);
        else if (way == "Enter")
            QTest::keyClick(list, Qt::Key_Return);
        else
            QTest::keyClick(list, Qt::Key_H, Qt::AltModifier);
        // The key handled, the dialog is gone: no button holds its click back.
        closedAtOnce = !dialog.isVisible();
    }));

    QVERIFY(closedAtOnce);
    QVERIFY(!QApplication::activeModalWidget());
    // Offscreen, no window takes the activation back; the window's focus is kept.
    QCOMPARE(form->focusWidget(), ui->List1);
    QCOMPARE(ui->listed(), listed);
    QCOMPARE(QGuiApplication::clipboard()->text(), QString("prima"));
}

// The window tells when it was painted and whether a run is under way.
class WatchedForm : public FixtureForm
{
public:
    struct Opening
    {
        bool painted = false;
        bool duringRun = false;
        int listed = 0;
    };

    explicit WatchedForm(std::vector<Opening> &openings)
    {
        setDictionaryOpener([this, &openings](QString *failure) {
            openings.push_back({painted, !findChild<QPushButton *>("Command1")->isEnabled(),
                                findChild<QListView *>("List1")->model()->rowCount()});
            return DictionaryFile::open(fixturePath(), failure);
        });
    }

    bool painted = false;
    bool paintedDuringRun = false;

protected:
    bool event(QEvent *event) override
    {
        if (event->type() == QEvent::Paint) {
            painted = true;
            if (!findChild<QPushButton *>("Command1")->isEnabled())
                paintedDuringRun = true;
        }
        return FixtureForm::event(event);
    }
};

void DictionaryDialogTest::opensTheDictionaryOnceAfterTheFirstPaint()
{
    closeWindow();
    std::vector<WatchedForm::Opening> openings;
    auto watched = std::make_unique<WatchedForm>(openings);
    QCoreApplication::processEvents();
    QCOMPARE(openings.size(), std::size_t(0));
    watched->show();
    QVERIFY(QTest::qWaitForWindowExposed(watched.get()));
    QTRY_COMPARE(openings.size(), std::size_t(1));
    QVERIFY(openings[0].painted);
    QVERIFY(!openings[0].duringRun);

    // Kept: the dialog, twice, opens nothing more.
    form = std::move(watched);
    ui = std::make_unique<Controls>(*form);
    compute("ROMA", true);
    for (int time = 0; time < 2; ++time) {
        QStringList rows;
        QVERIFY(openDictionaryWords([&](DictionaryDialog &dialog) {
            rows = DialogSeen(dialog).rows;
            dialog.reject();
        }));
        QCOMPARE(rows.size(), 5);
    }
    QCOMPARE(openings.size(), std::size_t(1));
}

// The window is first painted in the middle of a run, at one of its yields:
// the dictionary waits for the run to end and its list to be shown.
void DictionaryDialogTest::opensTheDictionaryOnlyAfterARun()
{
    closeWindow();
    std::vector<WatchedForm::Opening> openings;
    auto watched = std::make_unique<WatchedForm>(openings);
    form = std::move(watched);
    ui = std::make_unique<Controls>(*form);
    ui->txtString->setText("ROMA");
    form->atYield = [](int) {}; // events at every yield
    form->show();
    ui->Command1->click();
    QCOMPARE(ui->listed().size(), 24);
    auto *shown = static_cast<WatchedForm *>(form.get());
    QVERIFY(shown->paintedDuringRun);
    QCOMPARE(openings.size(), std::size_t(0));

    QTRY_COMPARE(openings.size(), std::size_t(1));
    QVERIFY(!openings[0].duringRun);
    QCOMPARE(openings[0].listed, 24);
}

// The word lists the selector offers, as the user reads them.
static QStringList choicesIn(DictionaryDialog &dialog)
{
    auto *box = part<QComboBox>(dialog, "listChoice");
    auto *model = qobject_cast<QStandardItemModel *>(box->model());
    QStringList choices;
    for (int row = 0; row < box->count(); ++row)
        choices << box->itemText(row) + (model->item(row)->isEnabled() ? "" : " (disabled)");
    return choices;
}

void DictionaryDialogTest::choosesTheWordList_data()
{
    // "choose LABEL": that entry of the selector; "file NAME": "Altro file…",
    // answered with that file of the test's folder; "give up": "Altro
    // file…", given up; "write NAME", "folder NAME", "remove NAME": made or
    // removed in the test's folder; "session": the window closed, another
    // opened.
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<QString>("file"); // the one the selector names, if any
    QTest::addColumn<QString>("countLine"); // %1: the test's folder
    QTest::addColumn<QStringList>("rows");

    const QString fixture = "5 parole su 24 (dizionario.txt, 25 voci, 2 righe saltate)";
    const QStringList fixtureRows{"ROMA → Roma (nome proprio)", "RAMO → ramo", "ORMA → orma", "MORA → mora", "ARMO → armo, armò"};
    QTest::newRow("the usual list at first") << QStringList{} << "Predefinito" << "" << fixture << fixtureRows;
    const QString alfa = "alfabetico (Alphabetic)";
    QTest::newRow("a registered list") << QStringList{"choose " + alfa} << alfa << ""
        << "5 parole su 24 (dizionario alfa, 7 voci)" << fixtureRows;
    QTest::newRow("another registered list") << QStringList{"choose beta (Beta)"} << "beta (Beta)" << ""
        << "0 parole su 24 (dizionario beta, 3 voci)" << QStringList{};
    QTest::newRow("remembered in the next session") << QStringList{"choose beta (Beta)", "session"} << "beta (Beta)" << ""
        << "0 parole su 24 (dizionario beta, 3 voci)" << QStringList{};
    QTest::newRow("a file given up") << QStringList{"choose " + alfa, "give up"} << alfa << ""
        << "5 parole su 24 (dizionario alfa, 7 voci)" << fixtureRows;
    QTest::newRow("back to the usual list") << QStringList{"choose beta (Beta)", "choose Predefinito"} << "Predefinito" << ""
        << fixture << fixtureRows;
    QTest::newRow("another file") << QStringList{"write elenco.txt", "file elenco.txt"} << "elenco.txt" << "elenco.txt"
        << "2 parole su 24 (elenco.txt, 2 voci)" << QStringList{"RAMO → ramo", "MORA → mora"};
    QTest::newRow("another file, remembered") << QStringList{"write elenco.txt", "file elenco.txt", "session"}
        << "elenco.txt" << "elenco.txt" << "2 parole su 24 (elenco.txt, 2 voci)" << QStringList{"RAMO → ramo", "MORA → mora"};
    QTest::newRow("the usual list after a file") << QStringList{"write elenco.txt", "file elenco.txt", "choose Predefinito"}
        << "Predefinito" << "" << fixture << fixtureRows;
    // Said as --dizionario says it.
    QTest::newRow("a folder for a file") << QStringList{"folder cartella", "file cartella"} << "cartella" << "cartella"
        << "impossibile leggere il dizionario %1/cartella: è una cartella" << QStringList{};
    QTest::newRow("a file gone in the next session")
        << QStringList{"write elenco.txt", "file elenco.txt", "remove elenco.txt", "session"} << "elenco.txt" << "elenco.txt"
        << "dizionario non trovato: %1/elenco.txt" << QStringList{};
    QTest::newRow("a list again after one that failed") << QStringList{"folder cartella", "file cartella", "choose Predefinito"}
        << "Predefinito" << "" << fixture << fixtureRows;
}

void DictionaryDialogTest::choosesTheWordList()
{
    QFETCH(QStringList, steps);
    QFETCH(QString, chosen);
    QFETCH(QString, file);
    QFETCH(QString, countLine);
    QFETCH(QStringList, rows);

    compute("ROMA", true);
    for (const QString &step : steps) {
        const QString name = step.section(' ', 1);
        const QString path = m_folder.filePath(name);
        if (step.startsWith("write ")) {
            QFile list(path);
            QVERIFY(list.open(QIODevice::WriteOnly));
            list.write("ramo\nmora\n");
        } else if (step.startsWith("folder ")) {
            QVERIFY(QDir(m_folder.path()).mkpath(name));
        } else if (step.startsWith("remove ")) {
            QVERIFY(QFile::remove(path));
        } else if (step == "session") {
            closeWindow();
            QVERIFY(openWindow(Session::Later));
            compute("ROMA", true);
        } else {
            bool chosenThere = false;
            int questions = 0;
            QVERIFY(openDictionaryWords([&](DictionaryDialog &dialog) {
                dialog.setFileChooser([&](QWidget *) {
                    ++questions;
                    return step == "give up" ? QString() : path;
                });
                chosenThere = chooseIn(dialog, step.startsWith("choose ") ? name : QString("Altro file…"));
                dialog.reject();
            }));
            QVERIFY2(chosenThere, qPrintable(step));
            QCOMPARE(questions, step.startsWith("choose ") ? 0 : 1);
        }
    }
    std::optional<DialogSeen> seen;
    QString current;
    QStringList choices;
    QVERIFY(openDictionaryWords([&](DictionaryDialog &dialog) {
        seen.emplace(dialog);
        current = part<QComboBox>(dialog, "listChoice")->currentText();
        choices = choicesIn(dialog);
        dialog.reject();
    }));

    QCOMPARE(current, chosen);
    QCOMPARE(seen->countLine, countLine.contains("%1") ? countLine.arg(m_folder.path()) : countLine);
    QCOMPARE(seen->rows, rows);
    QCOMPARE(seen->listShown, !countLine.contains("%1"));
    QStringList expected{"Predefinito", "alfabetico (Alphabetic)", "beta (Beta)",
                         "mancante (Missing): manca il file " + QDir(m_registry.listFolder()).filePath("mancante") + " (disabled)",
                         "senza nome (Nameless): la voce del registro non ha Hash-Name (disabled)"};
    if (!file.isEmpty())
        expected << file;
    expected << "Altro file…";
    QCOMPARE(choices, expected);
}

void DictionaryDialogTest::filtersTheRowsByASchema_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("typed"); // "\b" erases a character
    QTest::addColumn<QString>("countLine");
    QTest::addColumn<QStringList>("rows");

    const QString list = "(dizionario.txt, 25 voci, 2 righe saltate)";
    QTest::newRow("a letter at its place") << "ROMA" << "?A??" << "1 parola su 24 con lo schema ?A?? " + list
        << QStringList{"RAMO → ramo"};
    QTest::newRow("case aside") << "ROMA" << "?a??" << "1 parola su 24 con lo schema ?a?? " + list
        << QStringList{"RAMO → ramo"};
    // Typed so far: the places after it are free.
    QTest::newRow("shorter than the word") << "ROMA" << "r" << "2 parole su 24 con lo schema r " + list
        << QStringList{"ROMA → Roma (nome proprio)", "RAMO → ramo"};
    QTest::newRow("only blanks") << "ROMA" << "????" << "5 parole su 24 con lo schema ???? " + list
        << QStringList{"ROMA → Roma (nome proprio)", "RAMO → ramo", "ORMA → orma", "MORA → mora", "ARMO → armo, armò"};
    QTest::newRow("the spelling's letters, for the word's blank") << "ROM?" << "?A??" << "1 parola su 24 con lo schema ?A?? " + list
        << QStringList{"R?MO → ramo"};
    QTest::newRow("an accent in the schema") << "CITTA" << "????À" << "1 parola su 60 con lo schema ????À " + list
        << QStringList{"CITTA → città"};
    QTest::newRow("nothing fits") << "ROMA" << "Z" << "0 parole su 24 con lo schema Z " + list << QStringList{};
    QTest::newRow("longer than the word") << "ROMA" << "?????"
        << "0 parole su 24 con lo schema ????? " + list + "\nLo schema ha 5 caratteri, la parola 4." << QStringList{};
    QTest::newRow("typed, then erased") << "ROMA" << "?A\b\b" << "5 parole su 24 " + list
        << QStringList{"ROMA → Roma (nome proprio)", "RAMO → ramo", "ORMA → orma", "MORA → mora", "ARMO → armo, armò"};
}

void DictionaryDialogTest::filtersTheRowsByASchema()
{
    QFETCH(QString, text);
    QFETCH(QString, typed);
    QFETCH(QString, countLine);
    QFETCH(QStringList, rows);

    compute(text, true);
    std::optional<DialogSeen> seen;
    QString copied;
    QVERIFY(openDictionaryWords([&](DictionaryDialog &dialog) {
        auto *schema = part<QLineEdit>(dialog, "schemaField");
        for (QChar key : typed) {
            if (key == '\b')
                QTest::keyClick(schema, Qt::Key_Backspace);
            else
                QTest::keyClicks(schema, QString(key));
        }
        seen.emplace(dialog);
        if (!rows.isEmpty())
            QTest::mouseClick(part<QPushButton>(dialog, "copyButton"), Qt::LeftButton);
        copied = QGuiApplication::clipboard()->text();
        dialog.reject();
    }));

    QCOMPARE(seen->countLine, countLine);
    QCOMPARE(seen->rows, rows);
    // What is copied is what the rows show; with no row, nothing is.
    QStringList spellings;
    for (const QString &row : rows)
        spellings << row.section(" → ", -1).remove(" (nome proprio)").split(", ");
    QCOMPARE(copied, rows.isEmpty() ? QString("prima") : spellings.join('\n'));
    if (rows.isEmpty())
        QVERIFY(seen->buttons.contains("&Copia (disabled)"));
}

// The selector and the schema have access keys and names, and a place in
// the order of Tab.
void DictionaryDialogTest::reachesTheNewControlsByKeys()
{
    compute("ROMA", true);
    QString afterAltD;
    QString afterAltE;
    QStringList order;
    QStringList names;
    QVERIFY(openDictionaryWords([&](DictionaryDialog &dialog) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_D, Qt::AltModifier);
        afterAltD = QApplication::focusWidget()->objectName();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_E, Qt::AltModifier);
        afterAltE = QApplication::focusWidget()->objectName();
        part<QComboBox>(dialog, "listChoice")->setFocus();
        for (int i = 0; i < 4; ++i) {
            order << QApplication::focusWidget()->objectName();
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        }
        for (const char *name : {"listChoice", "schemaField"})
            names << part<QWidget>(dialog, name)->accessibleName();
        dialog.reject();
    }));
    QCOMPARE(afterAltD, QString("listChoice"));
    QCOMPARE(afterAltE, QString("schemaField"));
    QCOMPARE(order, QStringList({"listChoice", "qt_tabwidget_tabbar", "schemaField", "dictionaryWords"}));
    QCOMPARE(names, QStringList({"Dizionario", "Schema"}));
}

QTEST_MAIN(DictionaryDialogTest)
#include "tst_dictionarydialog.moc"
