// SPDX-License-Identifier: GPL-3.0-or-later
#include "EngineRun.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

// The real program started from a terminal without a display: it must never
// need one (a window platform that does not exist would abort it), and it
// speaks Italian under LANG=C.
class CommandLineTest : public QObject
{
    Q_OBJECT

private slots:
    void listsTheWordsAsTheEngineDoes_data();
    void listsTheWordsAsTheEngineDoes();
    void refusesWhatItCannotList_data();
    void refusesWhatItCannotList();
    void showsHelpAndVersion_data();
    void showsHelpAndVersion();
#ifdef Q_OS_UNIX
    void failsWhenTheOutputCannotBeWritten_data();
    void failsWhenTheOutputCannotBeWritten();
#endif

private:
    struct Result
    {
        int status = -1;
        QByteArray out;
        QByteArray err;
    };
    static QProcessEnvironment terminal();
    static Result runProgram(const QStringList &arguments);
};

QProcessEnvironment CommandLineTest::terminal()
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove("DISPLAY");
    environment.remove("WAYLAND_DISPLAY");
    environment.insert("QT_QPA_PLATFORM", "no-such-platform");
    // A desktop session has one; without it, a window's program warns.
    static const QTemporaryDir runtime;
    environment.insert("XDG_RUNTIME_DIR", runtime.path());
    environment.insert("LANG", "C");
    environment.remove("LC_ALL");
    environment.remove("LC_MESSAGES");
    environment.remove("LANGUAGE");
    return environment;
}

CommandLineTest::Result CommandLineTest::runProgram(const QStringList &arguments)
{
    QProcess process;
    process.setProcessEnvironment(terminal());
    // Text mode: a line on Windows ends with CR LF.
    process.start(qEnvironmentVariable("VORTENO_PROGRAM"), arguments, QIODevice::ReadWrite | QIODevice::Text);
    Result result;
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit)
        return result;
    result.status = process.exitCode();
    result.out = process.readAllStandardOutput();
    result.err = process.readAllStandardError();
    return result;
}

static QByteArray lines(const QStringList &words)
{
    QByteArray text;
    for (const QString &word : words)
        text += word.toUtf8() + '\n';
    return text;
}

void CommandLineTest::listsTheWordsAsTheEngineDoes_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QStringList>("characters");
    QTest::addColumn<bool>("exclude");

    const QList<QStringList> words{
        {"R", "O", "M", "A"},
        {"A", "A", "B"},
        {"X"},
        {"r", "o", "m", "a"}, // as given: the window's upper case is its input mode's
        {"A", "B", "C", "D", "E", "F", "G"},
        {"A", "A", "B", "B", "C", "C", "D", "D"},
        {"😀", "E\u0301", "🇮🇹", "Z"}, // characters as the window counts them
    };
    for (const QStringList &characters : words) {
        const QString word = characters.join(QString());
        const QByteArray name = word.toUtf8();
        QTest::addRow("%s, duplicates excluded", name.constData())
            << QStringList{"--elenco", word} << characters << true;
        QTest::addRow("%s, duplicates kept", name.constData())
            << QStringList{"--elenco", "--doppioni", word} << characters << false;
    }
    const QStringList eight{"A", "B", "C", "D", "E", "F", "G", "H"};
    QTest::newRow("eight characters, kept, short options") << QStringList{"-e", "-d", "ABCDEFGH"} << eight << false;
    QTest::newRow("short options together") << QStringList{"-ed", "AAB"} << QStringList{"A", "A", "B"} << false;
    QTest::newRow("word first") << QStringList{"AAB", "-e"} << QStringList{"A", "A", "B"} << true;
}

void CommandLineTest::listsTheWordsAsTheEngineDoes()
{
    QFETCH(QStringList, arguments);
    QFETCH(QStringList, characters);
    QFETCH(bool, exclude);

    const Result result = runProgram(arguments);
    QCOMPARE(result.err, QByteArray());
    QCOMPARE(result.status, 0);
    QCOMPARE(result.out, lines(EngineRun::oracle(EngineRun::characters(characters), exclude)));
}

void CommandLineTest::refusesWhatItCannotList_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("message");

    QTest::newRow("empty word") << QStringList{"--elenco", ""} << "Non hai inserito nessun carattere";
    QTest::newRow("nine characters")
        << QStringList{"--elenco", "ABCDEFGHI"} << "Puoi inserire fino a un massimo di otto caratteri!";
    QTest::newRow("nine characters, duplicates kept")
        << QStringList{"-e", "-d", "123456789"} << "Puoi inserire fino a un massimo di otto caratteri!";
    QTest::newRow("eight characters over the bound on units")
        << QStringList{"-e", QString("E") + QString(200, QChar(0x0301))}
        << "Puoi inserire fino a un massimo di otto caratteri!";
    // What Qt does not take for the window is refused by the window's program
    // as the command line refuses it.
    QTest::newRow("unknown option") << QStringList{"-platform", "offscreen", "--bogus"}
                                    << "Opzione sconosciuta 'bogus'.";
    QTest::newRow("option Qt 6 no longer reads") << QStringList{"-platform", "offscreen", "-sync"}
                                                 << "Opzione sconosciuta 'sync'.";
    // Without a list of Qt's options, a window option's value could not be
    // told from the word: on the command line they are refused.
    QTest::newRow("window option on the command line") << QStringList{"-platform", "xcb", "-e", "AB"}
                                                       << "Opzione sconosciuta 'platform'.";
    QTest::newRow("unknown option with a word") << QStringList{"-e", "-x", "ROMA"} << "Opzione sconosciuta 'x'.";
    QTest::newRow("value given to a switch") << QStringList{"--elenco=ROMA"} << "Valore non previsto dopo '--elenco'.";
    QTest::newRow("no word") << QStringList{"--elenco"} << "Manca la parola: vorteno --elenco PAROLA";
    QTest::newRow("two words") << QStringList{"--elenco", "ROMA", "AMOR"} << "Una parola sola: vorteno --elenco PAROLA";
    QTest::newRow("a word alone") << QStringList{"-platform", "offscreen", "ROMA"}
                                  << "Per scrivere le permutazioni: vorteno --elenco PAROLA";
    QTest::newRow("doppioni alone") << QStringList{"--doppioni", "ROMA"}
                                    << "Per scrivere le permutazioni: vorteno --elenco PAROLA";
}

void CommandLineTest::refusesWhatItCannotList()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, message);

    const Result result = runProgram(arguments);
    QCOMPARE(result.status, 2);
    QCOMPARE(QString::fromUtf8(result.err), message + '\n');
    QCOMPARE(result.out, QByteArray());
}

void CommandLineTest::showsHelpAndVersion_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QStringList>("expected"); // the first line, then lines it holds

    const QStringList help{"Utilizzo: vorteno [opzioni] [parola]", "Opzioni:", "  -h, --help ", "  -v, --version ",
                           "  -e, --elenco ", "  -d, --doppioni ", "Parametri:", "  parola "};
    QTest::newRow("--help") << QStringList{"--help"} << help;
    QTest::newRow("-h") << QStringList{"-h"} << help;
    QTest::newRow("help before the rest") << QStringList{"-h", "-e", "ABCDEFGHI"} << help;
    QTest::newRow("--version") << QStringList{"--version"} << QStringList{"Vorteno 1.00"};
    QTest::newRow("-v") << QStringList{"-v"} << QStringList{"Vorteno 1.00"};
}

void CommandLineTest::showsHelpAndVersion()
{
    QFETCH(QStringList, arguments);
    QFETCH(QStringList, expected);

    const Result result = runProgram(arguments);
    QCOMPARE(result.status, 0);
    QCOMPARE(result.err, QByteArray());
    const QString out = QString::fromUtf8(result.out);
    QVERIFY2(out.startsWith(expected.first() + '\n'), qPrintable(out));
    QVERIFY(out.endsWith('\n'));
    for (const QString &line : expected.mid(1))
        QVERIFY2(out.contains('\n' + line), qPrintable(line));
    if (expected.size() == 1)
        QCOMPARE(out, expected.first() + '\n');
}

// A shell, a pipe that closes and a full device.
#ifdef Q_OS_UNIX
void CommandLineTest::failsWhenTheOutputCannotBeWritten_data()
{
    QTest::addColumn<QString>("shell"); // "$0" is the program
    QTest::addColumn<QString>("reason");

    // 40,320 lines are far more than a pipe holds: the program is still
    // writing when the reader goes away.
    QTest::newRow("closed pipe") << R"("$0" --elenco ABCDEFGH 2>"$1" | head -n 1 >/dev/null; exit "${PIPESTATUS[0]}")"
                                 << "Broken pipe";
    QTest::newRow("full disk") << R"("$0" --elenco ABCDEFGH 2>"$1" >/dev/full)" << "No space left on device";
    QTest::newRow("full disk, help") << R"("$0" --help 2>"$1" >/dev/full)" << "No space left on device";
}

void CommandLineTest::failsWhenTheOutputCannotBeWritten()
{
    QFETCH(QString, shell);
    QFETCH(QString, reason);

    QTemporaryDir folder;
    const QString errors = folder.filePath("errors");
    QProcess process;
    process.setProcessEnvironment(terminal());
    process.start("bash", {"-c", shell, qEnvironmentVariable("VORTENO_PROGRAM"), errors});
    QVERIFY(process.waitForFinished(60000));
    // Ended by itself, not by a signal: bash reports 128 + the signal.
    QCOMPARE(process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(process.exitCode(), 1);
    QFile file(errors);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(QString::fromUtf8(file.readAll()), "vorteno: impossibile scrivere: " + reason + '\n');
}
#endif

QTEST_GUILESS_MAIN(CommandLineTest)
#include "tst_commandline.moc"
