// SPDX-License-Identifier: GPL-3.0-or-later
#include "EngineRun.h"
#include "FormFixture.h"
#include "OrdinaryUser.h"
#include "TextSaver.h"
#include "WindowSettings.h"
#include "WordListMenu.h"

#include <QAction>
#include <QClipboard>
#include <QDirIterator>
#include <QFileDialog>
#include <QMenu>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <optional>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif

// List1's menu and keys: copying the words, saving them to a file.
class ListMenuTest : public QObject, public WindowFixture<SteppedForm>
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void opensOnEveryWay_data();
    void opensOnEveryWay();
    void accessKeysChooseTheEntries_data();
    void accessKeysChooseTheEntries();
    void enablesWhatHasSomethingToActOn_data();
    void enablesWhatHasSomethingToActOn();
    void copiesToTheClipboard_data();
    void copiesToTheClipboard();
    void savesTheWordsByteForByte_data();
    void savesTheWordsByteForByte();
    void refusesASaveThatCannotBeWritten_data();
    void refusesASaveThatCannotBeWritten();
    void savesThroughTheDialog_data();
    void savesThroughTheDialog();
    void startsInTheLastSaveFolder_data();
    void startsInTheLastSaveFolder();
    void keysActOnlyWhereTheyBelong_data();
    void keysActOnlyWhereTheyBelong();
    void tellsAboutTheProgram();

private:
    WordListMenu *listMenu() const { return form->findChild<WordListMenu *>(); }
    QAction *entry(const char *name) const { return form->findChild<QAction *>(QString::fromLatin1(name)); }
    QString enabledEntries() const;
    void selectRow(int row);
    // Answers the save dialog with the given path and counts the questions.
    void answerSaveWith(const QString &path);

    QTemporaryDir m_folder;
    int m_saveQuestions = 0;
};

void ListMenuTest::init()
{
    QVERIFY(m_folder.isValid());
    QVERIFY(openWindow());
    m_saveQuestions = 0;
    QGuiApplication::clipboard()->setText(QStringLiteral("prima"));
}

void ListMenuTest::cleanup()
{
    closeWindow();
    QDir(m_folder.path()).removeRecursively();
    QDir().mkpath(m_folder.path());
}

QString ListMenuTest::enabledEntries() const
{
    QStringList enabled;
    for (QAction *action : listMenu()->menu()->actions()) {
        if (action->isEnabled() && !action->isSeparator())
            enabled << action->text().remove(QLatin1Char('&'));
    }
    return enabled.join(QLatin1Char('|'));
}

void ListMenuTest::selectRow(int row)
{
    const QRect item = ui->List1->visualRect(ui->List1->model()->index(row, 0));
    QTest::mouseClick(ui->List1->viewport(), Qt::LeftButton, {}, item.center());
}

void ListMenuTest::answerSaveWith(const QString &path)
{
    form->findChild<TextSaver *>()->setPathChooser([this, path](QWidget *, const QString &) {
        ++m_saveQuestions;
        return path;
    });
}

void ListMenuTest::opensOnEveryWay_data()
{
    QTest::addColumn<QString>("way");
    QTest::newRow("right click") << "right click";
    QTest::newRow("Menu key") << "Menu key";
    QTest::newRow("Shift+F10") << "Shift+F10";
}

void ListMenuTest::opensOnEveryWay()
{
    QFETCH(QString, way);
    compute("ROMA", true);
    selectRow(1);
    ui->List1->setFocus();
    const QPoint itemCentre = ui->List1->visualRect(ui->List1->currentIndex()).center();
    // What the window system sends: a right click to the widget under the
    // mouse, the Menu key to the focused one.
    if (way == "right click") {
        QContextMenuEvent click(QContextMenuEvent::Mouse, itemCentre, ui->List1->viewport()->mapToGlobal(itemCentre));
        QApplication::sendEvent(ui->List1->viewport(), &click);
    } else if (way == "Menu key") {
        QContextMenuEvent menuKey(QContextMenuEvent::Keyboard, itemCentre, ui->List1->mapToGlobal(itemCentre));
        QApplication::sendEvent(ui->List1, &menuKey);
    } else {
        QTest::keyClick(ui->List1, Qt::Key_F10, Qt::ShiftModifier);
    }

    QMenu *menu = listMenu()->menu();
    QTRY_VERIFY(menu->isVisible());
    QStringList entries;
    for (QAction *action : menu->actions())
        entries << (action->isSeparator() ? QString("---") : action->text() + " " + action->shortcut().toString());
    QCOMPARE(entries, QStringList({"&Copia Ctrl+C", "Copia &tutto ", "&Salva elenco… Ctrl+S", "---",
                                   "&Parole del dizionario… ", "&Informazioni su Vorteno… "}));
    // It opens over the list, near the item.
    QVERIFY(ui->List1->rect().contains(ui->List1->mapFromGlobal(menu->pos())));
    menu->close();
}

void ListMenuTest::accessKeysChooseTheEntries_data()
{
    QTest::addColumn<char>("key");
    QTest::addColumn<QString>("clipboard"); // or the selected word, or every word
    QTest::addColumn<int>("saveQuestions");
    QTest::addColumn<QString>("dialog"); // the title of the window it opens

    QTest::newRow("C: Copia") << 'C' << "the selected word" << 0 << "";
    QTest::newRow("T: Copia tutto") << 'T' << "every word" << 0 << "";
    QTest::newRow("S: Salva elenco…") << 'S' << "prima" << 1 << "";
    QTest::newRow("P: Parole del dizionario…") << 'P' << "prima" << 0 << "Parole del dizionario";
    QTest::newRow("I: Informazioni su Vorteno…") << 'I' << "prima" << 0 << "Informazioni su Vorteno";
}

void ListMenuTest::accessKeysChooseTheEntries()
{
    QFETCH(char, key);
    QFETCH(QString, clipboard);
    QFETCH(int, saveQuestions);
    QFETCH(QString, dialog);

    compute("ROMA", true);
    selectRow(5);
    answerSaveWith(QString());
    QString dialogSeen;
    auto *poll = new QTimer;
    connect(poll, &QTimer::timeout, poll, [&dialogSeen] {
        if (auto *opened = qobject_cast<QDialog *>(QApplication::activeModalWidget())) {
            dialogSeen = opened->windowTitle();
            opened->reject();
        }
    });
    poll->start(10);
    ui->List1->setFocus();
    QTest::keyClick(ui->List1, Qt::Key_F10, Qt::ShiftModifier);
    QMenu *menu = listMenu()->menu();
    QTRY_VERIFY(menu->isVisible());
    QTest::keyClick(menu, Qt::Key(key));
    QTRY_VERIFY(!menu->isVisible());
    if (!dialog.isEmpty())
        QTRY_COMPARE(dialogSeen, dialog);
    delete poll;

    const QStringList words = ui->listed();
    if (clipboard == "the selected word")
        clipboard = words[5];
    else if (clipboard == "every word")
        clipboard = words.join('\n');
    QCOMPARE(QGuiApplication::clipboard()->text(), clipboard);
    QCOMPARE(m_saveQuestions, saveQuestions);
    QCOMPARE(dialogSeen, dialog);
}

void ListMenuTest::enablesWhatHasSomethingToActOn_data()
{
    QTest::addColumn<QString>("situation");
    QTest::addColumn<QString>("enabled");

    // Informazioni has always something to tell.
    QTest::newRow("no run yet") << "start" << "Informazioni su Vorteno…";
    QTest::newRow("a run, nothing selected") << "run"
        << "Copia tutto|Salva elenco…|Parole del dizionario…|Informazioni su Vorteno…";
    QTest::newRow("a word selected") << "select"
        << "Copia|Copia tutto|Salva elenco…|Parole del dizionario…|Informazioni su Vorteno…";
    QTest::newRow("during a run") << "during a run" << "Informazioni su Vorteno…";
    QTest::newRow("a new run after a selection") << "select, run"
        << "Copia tutto|Salva elenco…|Parole del dizionario…|Informazioni su Vorteno…";
    QTest::newRow("Azzera") << "select, Azzera" << "Informazioni su Vorteno…";
    QTest::newRow("the switch changed") << "select, switch" << "Informazioni su Vorteno…";
}

void ListMenuTest::enablesWhatHasSomethingToActOn()
{
    QFETCH(QString, situation);
    QFETCH(QString, enabled);

    QString seen = enabledEntries();
    if (situation == "during a run") {
        compute("ROMA", true);
        selectRow(0);
        seen = QStringLiteral("never sampled");
        form->atYield = [&](int) {
            if (seen == "never sampled")
                seen = enabledEntries();
        };
        QTest::mouseClick(ui->Command1, Qt::LeftButton);
    } else if (situation != "start") {
        compute("ROMA", true);
        if (situation.startsWith("select"))
            selectRow(2);
        if (situation.endsWith("run"))
            QTest::mouseClick(ui->Command1, Qt::LeftButton);
        else if (situation.endsWith("Azzera"))
            QTest::mouseClick(ui->CmdAzzera, Qt::LeftButton);
        else if (situation.endsWith("switch"))
            QTest::mouseClick(ui->chkDoublons, Qt::LeftButton);
        seen = enabledEntries();
    }
    QCOMPARE(seen, enabled);
}

void ListMenuTest::copiesToTheClipboard_data()
{
    QTest::addColumn<QStringList>("characters");
    QTest::addColumn<bool>("exclude");
    QTest::addColumn<int>("row"); // -1: Copia tutto

    QTest::newRow("Copia, the first word") << QStringList{"R", "O", "M", "A"} << true << 0;
    QTest::newRow("Copia, a later word") << QStringList{"R", "O", "M", "A"} << true << 17;
    QTest::newRow("Copia, characters of several units") << QStringList{"😀", "E\u0301", "Z"} << true << 3;
    QTest::newRow("Copia tutto, duplicates excluded") << QStringList{"R", "O", "M", "A"} << true << -1;
    QTest::newRow("Copia tutto, duplicates kept") << QStringList{"A", "A", "B"} << false << -1;
    QTest::newRow("Copia tutto, one character") << QStringList{"X"} << true << -1;
}

void ListMenuTest::copiesToTheClipboard()
{
    QFETCH(QStringList, characters);
    QFETCH(bool, exclude);
    QFETCH(int, row);

    compute(characters.join(QString()), exclude);
    const QStringList words = EngineRun::oracle(EngineRun::characters(characters), exclude);
    QCOMPARE(ui->listed(), words);
    if (row >= 0) {
        selectRow(row);
        entry("actionCopia")->trigger();
        QCOMPARE(QGuiApplication::clipboard()->text(), words[row]);
    } else {
        entry("actionCopiaTutto")->trigger();
        QCOMPARE(QGuiApplication::clipboard()->text(), words.join('\n'));
    }
}

static QByteArray expectedFile(const QStringList &words)
{
#ifdef Q_OS_WIN
    const QString lineEnd = QStringLiteral("\r\n");
#else
    const QString lineEnd = QStringLiteral("\n");
#endif
    QByteArray text;
    for (const QString &word : words)
        text += (word + lineEnd).toUtf8();
    return text;
}

static QByteArray contentOf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(unreadable)");
}

// Every entry below a folder: its kind, size and content.
static QStringList snapshot(const QString &folder)
{
    QStringList entries;
    QDirIterator it(folder, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo info(it.next());
        QString entry = info.filePath() + (info.isDir() ? "/" : info.isFile() ? "" : " (special)");
        if (info.isFile())
            entry += " " + QString::fromLatin1(contentOf(info.filePath()).toHex());
        entries << entry;
    }
    entries.sort();
    return entries;
}

void ListMenuTest::savesTheWordsByteForByte_data()
{
    QTest::addColumn<QStringList>("characters");
    QTest::addColumn<bool>("exclude");
    QTest::addColumn<QByteArray>("before"); // an existing file's content

    QTest::newRow("new file") << QStringList{"R", "O", "M", "A"} << true << QByteArray();
    QTest::newRow("duplicates kept") << QStringList{"A", "A", "B"} << false << QByteArray();
    QTest::newRow("characters outside ASCII") << QStringList{"À", "😀", "E\u0301"} << true << QByteArray();
    QTest::newRow("replaces a longer file") << QStringList{"A", "B"} << true << QByteArray(5000, 'x');
}

void ListMenuTest::savesTheWordsByteForByte()
{
    QFETCH(QStringList, characters);
    QFETCH(bool, exclude);
    QFETCH(QByteArray, before);

    const QString path = m_folder.filePath("elenco.txt");
    if (!before.isEmpty()) {
        QFile existing(path);
        QVERIFY(existing.open(QIODevice::WriteOnly));
        existing.write(before);
    }
    compute(characters.join(QString()), exclude);
    answerSaveWith(path);
    bool warned = false;
    QObject whileSaving; // takes the check below with it when the save ends
    QTimer::singleShot(0, &whileSaving, [&warned] {
        if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
            warned = true;
            box->button(QMessageBox::Ok)->click();
        }
    });
    entry("actionSalvaElenco")->trigger();

    QCOMPARE(m_saveQuestions, 1);
    QVERIFY(!warned);
    QCOMPARE(contentOf(path), expectedFile(EngineRun::oracle(EngineRun::characters(characters), exclude)));
    // No temporary file is left beside it.
    QCOMPARE(QDir(m_folder.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
             QStringList{"elenco.txt"});
}

void ListMenuTest::refusesASaveThatCannotBeWritten_data()
{
    QTest::addColumn<QString>("target");
    QTest::addColumn<QString>("reason"); // as Linux gives it; Windows says it its own way

    QTest::newRow("a folder") << "folder" << "è una cartella";
    QTest::newRow("inside a file") << "file.txt/ROMA.txt" << "una parte del percorso non è una cartella";
    QTest::newRow("inside a missing folder") << "missing/ROMA.txt" << "la cartella non esiste";
    QTest::newRow("a name too long") << QString(300, 'a') + ".txt" << "nome troppo lungo";
#ifdef Q_OS_UNIX
    QTest::newRow("a pipe") << "pipe" << "non è un file ordinario";
    // Root writes into it anyway: that row runs as nobody. A folder's
    // read-only attribute on Windows keeps no file out.
    QTest::newRow("a read-only folder") << "read-only/ROMA.txt" << "permesso negato";
#endif
}

void ListMenuTest::refusesASaveThatCannotBeWritten()
{
    QFETCH(QString, target);
    QFETCH(QString, reason);

    std::optional<AsOrdinaryUser> ordinary;
    if (target.startsWith("read-only")) {
        ordinary.emplace();
        QVERIFY2(ordinary->failure().isEmpty(), qPrintable(ordinary->failure()));
    }
    // Made by the user the row runs as.
    QTemporaryDir rowFolder;
    QVERIFY(rowFolder.isValid());
    QDir folder(rowFolder.path());
    QVERIFY(folder.mkdir("folder"));
    QVERIFY(folder.mkdir("read-only"));
    QFile file(folder.filePath("file.txt"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("resta com'era\n");
    file.close();
#ifdef Q_OS_UNIX
    QCOMPARE(mkfifo(QFile::encodeName(folder.filePath("pipe")).constData(), 0600), 0);
#endif
    QVERIFY(QFile::setPermissions(folder.filePath("read-only"), QFile::ReadOwner | QFile::ExeOwner));
    const auto writableAgain = qScopeGuard([&] {
        QFile::setPermissions(folder.filePath("read-only"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    });
    const QStringList before = snapshot(folder.path());

    compute("ROMA", true);
    const QStringList listed = ui->listed();
    const QString path = folder.filePath(target);
    answerSaveWith(path);
    MessageSeen message;
    answerNextMessageBox(message);
    entry("actionSalvaElenco")->trigger();

    QTRY_VERIFY(message.shown);
    QCOMPARE(message.title, QString("  Attenzione!!!"));
    QVERIFY2(message.text.contains(QDir::toNativeSeparators(path)), qPrintable(message.text));
#ifdef Q_OS_UNIX
    QVERIFY2(message.text.endsWith('\n' + reason), qPrintable(message.text));
#endif
    QCOMPARE(snapshot(folder.path()), before);
    QCOMPARE(ui->listed(), listed);
}

void ListMenuTest::savesThroughTheDialog_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("suggested");

    QTest::newRow("the word") << "ROMA" << "ROMA.txt";
    QTest::newRow("a slash in the word") << "A/B" << "A_B.txt";
    // Shown as "txt.AMOR_" otherwise, which hides what the file is.
    QTest::newRow("a right-to-left override") << "\u202EROMA" << "_ROMA.txt";
    QTest::newRow("an isolate and a mark") << "A\u2067B\u200F" << "A_B_.txt";
    // Eight letters under nineteen accents each: 312 bytes of UTF-8, so on
    // Linux only six whole characters fit beside ".txt" in 255 bytes.
    QString accented;
    for (QChar letter : QString("ABCDEFGH"))
        accented += letter + QString(19, QChar(0x0301));
#ifdef Q_OS_WIN
    QTest::newRow("eight letters under many accents") << accented << accented + ".txt";
#else
    QTest::newRow("eight letters under many accents") << accented << accented.left(6 * 20) + ".txt";
#endif
}

void ListMenuTest::savesThroughTheDialog()
{
    QFETCH(QString, text);
    QFETCH(QString, suggested);

    compute(text, true);
    QString seenName;
    QString seenFolder;
    bool savesAs = false;
    const QString path = m_folder.filePath("scelto.txt");
    QObject whileSaving;
    QTimer::singleShot(0, &whileSaving, [&] {
        auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        savesAs = dialog->acceptMode() == QFileDialog::AcceptSave;
        seenName = QFileInfo(dialog->selectedFiles().value(0)).fileName();
        seenFolder = dialog->directory().absolutePath();
        dialog->selectFile(path);
        static_cast<QDialog *>(dialog)->accept(); // public there
    });
    entry("actionSalvaElenco")->trigger();

    QVERIFY(savesAs);
    QCOMPARE(seenName, suggested);
    // The folder given apart from the name: Windows's own dialog would open
    // in the current folder otherwise.
    QCOMPARE(seenFolder, firstSaveFolder());
    QCOMPARE(contentOf(path), expectedFile(ui->listed()));
}

void ListMenuTest::startsInTheLastSaveFolder_data()
{
    // "save F": saved into folder F; "fail F": a save into F refused;
    // "remove F": F deleted; "session": the window closed and opened again;
    // "file F": the settings name F, a file, as the save folder.
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QString>("folder"); // "" for Documents

    QTest::newRow("the first time") << QStringList{} << "";
    QTest::newRow("after a save") << QStringList{"save uno"} << "uno";
    QTest::newRow("after two saves") << QStringList{"save uno", "save due"} << "due";
    QTest::newRow("in a later session") << QStringList{"save uno", "session"} << "uno";
    QTest::newRow("a refused save leaves it") << QStringList{"save uno", "fail due"} << "uno";
    QTest::newRow("a refused save first") << QStringList{"fail due"} << "";
    QTest::newRow("the folder gone") << QStringList{"save uno", "remove uno", "session"} << "";
    QTest::newRow("a file named in the settings") << QStringList{"file uno"} << "";
}

void ListMenuTest::startsInTheLastSaveFolder()
{
    QFETCH(QStringList, steps);
    QFETCH(QString, folder);

    compute("ROMA", true);
    for (const QString &step : steps) {
        const QString name = step.section(' ', 1);
        const QString place = m_folder.filePath(name);
        if (step.startsWith("save ")) {
            QVERIFY(QDir().mkpath(place));
            answerSaveWith(QDir(place).filePath("ROMA.txt"));
            entry("actionSalvaElenco")->trigger();
            QVERIFY(QFile::exists(QDir(place).filePath("ROMA.txt")));
        } else if (step.startsWith("fail ")) {
            QVERIFY(QDir().mkpath(place));
            answerSaveWith(QDir(place).filePath("manca/ROMA.txt"));
            MessageSeen refusal;
            answerNextMessageBox(refusal);
            entry("actionSalvaElenco")->trigger();
            QVERIFY(refusal.shown);
        } else if (step.startsWith("remove ")) {
            QVERIFY(QDir(place).removeRecursively());
        } else if (step.startsWith("file ")) {
            QFile file(place);
            QVERIFY(file.open(QIODevice::WriteOnly));
            WindowSettings::remember(WindowSettings::LastSaveFolder, place);
        } else if (step == "session") {
            closeWindow();
            QVERIFY(openWindow(Session::Later));
            compute("ROMA", true);
        }
    }
    QString suggested;
    form->findChild<TextSaver *>()->setPathChooser([&suggested](QWidget *, const QString &suggestion) {
        suggested = suggestion;
        return QString(); // given up
    });
    entry("actionSalvaElenco")->trigger();

    QCOMPARE(QFileInfo(suggested).fileName(), QString("ROMA.txt"));
    QCOMPARE(QFileInfo(suggested).absolutePath(), folder.isEmpty() ? firstSaveFolder() : QDir(m_folder.filePath(folder)).absolutePath());
}

void ListMenuTest::keysActOnlyWhereTheyBelong_data()
{
    QTest::addColumn<QString>("where");
    QTest::addColumn<bool>("digits");
    QTest::addColumn<char>("key"); // with Ctrl
    QTest::addColumn<QString>("clipboard");
    QTest::addColumn<bool>("asksWhereToSave");
    QTest::addColumn<QString>("boxSelection");

    // The list holds ROMA's words with its third one, "RMOA", selected; the
    // box holds "ROMA" or "1234", all selected unless the key is Ctrl+A.
    // The box loses its selection when the list takes the focus, and in
    // Maiuscole mode when it rewrites its text at the key's release.
    for (bool digits : {false, true}) {
        const char *mode = digits ? "Numeri" : "Maiuscole";
        const QString kept = digits ? "1234" : "";
        QTest::addRow("List1, %s, Ctrl+C", mode) << "List1" << digits << 'C' << "RMOA" << false << "";
        QTest::addRow("List1, %s, Ctrl+S", mode) << "List1" << digits << 'S' << "prima" << true << "";
        QTest::addRow("List1, %s, Ctrl+A", mode) << "List1" << digits << 'A' << "prima" << false << "";
        QTest::addRow("txtString, %s, Ctrl+S", mode) << "txtString" << digits << 'S' << "prima" << false << kept;
        // In digits mode the key filter discards the control codes.
        QTest::addRow("txtString, %s, Ctrl+C", mode)
            << "txtString" << digits << 'C' << (digits ? "prima" : "ROMA") << false << kept;
        QTest::addRow("txtString, %s, Ctrl+A", mode) << "txtString" << digits << 'A' << "prima" << false << "";
    }
}

void ListMenuTest::keysActOnlyWhereTheyBelong()
{
    QFETCH(QString, where);
    QFETCH(bool, digits);
    QFETCH(char, key);
    QFETCH(QString, clipboard);
    QFETCH(bool, asksWhereToSave);
    QFETCH(QString, boxSelection);

    compute("ROMA", true);
    selectRow(2);
    answerSaveWith(QString());
    QTest::mouseClick(digits ? ui->OptNumeri : ui->OptMaiuscole, Qt::LeftButton);
    ui->txtString->setText(digits ? "1234" : "ROMA");
    if (key == 'A')
        ui->txtString->deselect();
    else
        ui->txtString->selectAll();
    QWidget *target = where == "List1" ? static_cast<QWidget *>(ui->List1) : ui->txtString;
    target->setFocus();
    QVERIFY(target->hasFocus());

    QTest::keyClick(target, Qt::Key(key), Qt::ControlModifier);

    QCOMPARE(QGuiApplication::clipboard()->text(), clipboard);
    QCOMPARE(m_saveQuestions, asksWhereToSave ? 1 : 0);
    QCOMPARE(ui->txtString->selectedText(), boxSelection);
    QCOMPARE(ui->txtString->text(), QString(digits ? "1234" : "ROMA"));
    // The list keeps its one selected word.
    const QModelIndexList selected = ui->List1->selectionModel()->selectedIndexes();
    QCOMPARE(selected.size(), 1);
    QCOMPARE(selected.first().row(), 2);
}

// The version, the licence, the libraries it runs with, and where its source is.
void ListMenuTest::tellsAboutTheProgram()
{
    MessageSeen message;
    answerNextMessageBox(message);
    entry("actionInformazioni")->trigger();

    QTRY_VERIFY(message.shown);
    QCOMPARE(message.title, QString("Informazioni su Vorteno"));
    // Each platform's package says where its licence and source are.
#if defined(Q_OS_WIN)
    const QStringList where{"LICENSE.txt, accanto a vorteno.exe",
                            "vorteno-1.00-sorgente.tar.gz, accanto a vorteno.exe nella cartella del programma"};
#else
    const QStringList where{"/usr/share/common-licenses/GPL-3 su Debian",
                            "/share/doc/vorteno/vorteno-1.00-sorgente.tar.gz, con la documentazione del pacchetto"};
#endif
    for (const QString &part : QStringList{"Vorteno 1.00", "GPL-3.0-or-later", "Qt " + QString(qVersion()), "ICU 7"} + where)
        QVERIFY2(message.text.contains(part), qPrintable(part + " not in: " + message.text));
    // One form of address, LEGGIMI.txt's; no package Debian does not have.
    for (const QString &wrong : QStringList{"Potete", " vi ", "darvene", "apt-get"})
        QVERIFY2(!message.text.contains(wrong), qPrintable(wrong + " in: " + message.text));
}

QTEST_MAIN(ListMenuTest)
#include "tst_listmenu.moc"
