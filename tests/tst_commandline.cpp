// SPDX-License-Identifier: GPL-3.0-or-later
#include "ChildProcess.h"
#include "EngineRun.h"
#include "FakeWordListRegistry.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif

// The real program started from a terminal without a display: it must never
// need one (a window platform that does not exist would abort it), and it
// speaks Italian under LANG=C.
class CommandLineTest : public QObject
{
    Q_OBJECT

private slots:
    void listsTheWordsAsTheEngineDoes_data();
    void listsTheWordsAsTheEngineDoes();
    void listsOnlyTheWords_data();
    void listsOnlyTheWords();
    void tellsWhatTheListLeftOut_data();
    void tellsWhatTheListLeftOut();
    void answersManyWords_data();
    void answersManyWords();
    void keepsWhatFitsThePattern_data();
    void keepsWhatFitsThePattern();
    void readsTheRegisteredLists_data();
    void readsTheRegisteredLists();
    void listsThePhrases_data();
    void listsThePhrases();
    void refusesWhatItCannotList_data();
    void refusesWhatItCannotList();
    void failsWithoutItsDictionary_data();
    void failsWithoutItsDictionary();
    void showsHelpAndVersion_data();
    void showsHelpAndVersion();
#if defined(Q_OS_UNIX) && !defined(Q_OS_MACOS)
    void explainsAWindowThatCannotOpen_data();
    void explainsAWindowThatCannotOpen();
#endif
#ifdef Q_OS_UNIX
    void failsWhenTheOutputCannotBeWritten_data();
    void failsWhenTheOutputCannotBeWritten();
    void behavesAsTheStandardToolsDo_data();
    void behavesAsTheStandardToolsDo();
#endif

private:
    struct Result
    {
        int status = -1;
        QByteArray out;
        QByteArray err;
    };
    static QProcessEnvironment terminal();
    static Result runProgram(const QStringList &arguments, const QProcessEnvironment &environment = terminal(),
                             const QByteArray &input = {});
    static Result runShell(const QString &shell);
    static Result resultOf(QProcess &process, const std::function<void(QProcess &)> &start);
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
#ifdef Q_OS_WIN
    // Wine lacks the call that asks for per-monitor DPI awareness.
    environment.insert("QT_LOGGING_RULES", "qt.qpa.windows.warning=false");
#endif
    environment.insert("LANG", "C");
    environment.remove("LC_ALL");
    environment.remove("LC_MESSAGES");
    environment.remove("LANGUAGE");
    return environment;
}

// A window platform the program has: Windows's own (under Wine, on its X
// server), or offscreen.
#ifdef Q_OS_WIN
static const QString windowPlatform = QStringLiteral("windows");
#else
static const QString windowPlatform = QStringLiteral("offscreen");
#endif

static QString usageError(const QString &message)
{
    return "vorteno: " + message + "\nPer l'aiuto: vorteno --help\n";
}

// The input is written whole, then closed.
CommandLineTest::Result CommandLineTest::runProgram(const QStringList &arguments, const QProcessEnvironment &environment,
                                                    const QByteArray &input)
{
    QProcess process;
    process.setProcessEnvironment(environment);
    // Text mode: a line on Windows ends with CR LF.
    return resultOf(process, [&](QProcess &child) {
        child.start(qEnvironmentVariable("VORTENO_PROGRAM"), arguments, QIODevice::ReadWrite | QIODevice::Text);
        child.write(input);
        child.closeWriteChannel();
    });
}

// What a process that start starts ends with; a status of -1 when it did
// not end by itself within a minute.
CommandLineTest::Result CommandLineTest::resultOf(QProcess &process, const std::function<void(QProcess &)> &start)
{
    Result result;
    if (!waitForChild(process, start) || process.exitStatus() != QProcess::NormalExit)
        return result;
    result.status = process.exitCode();
    result.out = process.readAllStandardOutput();
    result.err = process.readAllStandardError();
    return result;
}

// The phrases' fixture list: a byte order mark, CR LF, blanks at a line's
// end, a line twice (re), a line that is not UTF-8, one with a digit, a
// word that needs a letter twice (gamma), accents and an apostrophe.
static QString phrasesDictionary()
{
    return QFINDTESTDATA("data/frasi.txt");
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
    QTest::newRow("word attached") << QStringList{"--elenco=ROMA"} << QStringList{"R", "O", "M", "A"} << true;
    QTest::newRow("word attached, like an option") << QStringList{"--elenco=-ab"} << QStringList{"-", "a", "b"}
                                                   << true;
    QTest::newRow("-- ends the options") << QStringList{"--elenco", "--", "-sync"}
                                         << QStringList{"-", "s", "y", "n", "c"} << true;
    QTest::newRow("-- before a short option") << QStringList{"-e", "--", "-d"} << QStringList{"-", "d"} << true;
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

// The small word list of tst_dictionary, with its accents, apostrophe and names.
static QString fixtureDictionary()
{
    return QFINDTESTDATA("data/dizionario.txt");
}

void CommandLineTest::listsOnlyTheWords_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QStringList>("expected");

    const QString list = fixtureDictionary();
    QTest::newRow("the words, in the list's order") << QStringList{"-p", "--dizionario", list, "ROMA"}
        << QStringList{"Roma", "ramo", "orma", "mora", "armo", "armò"};
    QTest::newRow("with --elenco, bundled") << QStringList{"-ep", "--dizionario", list, "PORTA"}
        << QStringList{"porta", "potrà", "prato", "parto", "tarpò"};
    QTest::newRow("accents left out") << QStringList{"--parole", "--dizionario=" + list, "CITTA"}
                                      << QStringList{"città"};
    QTest::newRow("none") << QStringList{"-p", "--dizionario", list, "XYZ"} << QStringList{};
    QTest::newRow("shorter words") << QStringList{"-p", "-m", "2", "--dizionario", list, "MAGIA"}
                                   << QStringList{"magia", "ama"};
    QTest::newRow("blanks") << QStringList{"-p", "--dizionario", list, "MA?IA"} << QStringList{"magia"};
    QTest::newRow("blanks and shorter words") << QStringList{"-p", "--minimo=5", "--dizionario", list, "MANG??"}
                                              << QStringList{"mangia", "magia", "gamma"};
    // Without --parole, every arrangement of 2 and 3 characters.
    QTest::newRow("shorter arrangements") << QStringList{"-e", "-m", "2", "ABC"}
        << QStringList{"ABC", "ACB", "BAC", "BCA", "CAB", "CBA", "AB", "AC", "BA", "BC", "CA", "CB"};
    QTest::newRow("shorter arrangements, repeats excluded") << QStringList{"-e", "-m", "1", "AAB"}
        << QStringList{"AAB", "ABA", "BAA", "AA", "AB", "BA", "A", "B"};
    QTest::newRow("a minimum over the word's length") << QStringList{"-e", "-m", "8", "AB"}
                                                      << QStringList{"AB", "BA"};
}

void CommandLineTest::listsOnlyTheWords()
{
    QFETCH(QStringList, arguments);
    QFETCH(QStringList, expected);

    const Result result = runProgram(arguments);
    // The fixture's two lines that are not UTF-8 are told, if only in short.
    const bool fromTheFixture = arguments.filter(fixtureDictionary()).size() == 1;
    QCOMPARE(QString::fromUtf8(result.err),
             fromTheFixture ? "vorteno: dizionario.txt, 25 voci, 2 righe saltate (il perché con --verboso)\n" : "");
    QCOMPARE(result.status, 0);
    QCOMPARE(result.out, lines(expected));
}

void CommandLineTest::listsThePhrases_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QStringList>("expected");

    const QStringList list{"--dizionario", phrasesDictionary()};
    // Fewer words first; the longest word first, then alphabetical, in
    // Italian; the phrases by their first word, then their second.
    const QStringList mangiare{"Germania", "mangiare", "magari n'è", "magari ne", "magari né", "mangia re",
                               "regina ma", "agirà men", "gara mi n'è", "gara mi ne", "gara mi né"};
    QTest::newRow("every phrase, in order") << QStringList{"--frasi", "MANGIARE"} + list << mangiare;
    QTest::newRow("blanks, apostrophes, hyphens and case do not count")
        << QStringList{"-f", "Man-gia", "r'E"} + list << mangiare;
    QTest::newRow("accents do not count") << QStringList{"-f", "MÀNGIÀRÉ"} + list << mangiare;
    QTest::newRow("an entry twice in a phrase") << QStringList{"-f", "rere"} + list << QStringList{"re re"};
    QTest::newRow("at most two words") << QStringList{"-f", "-l", "2", "MANGIARE"} + list << mangiare.mid(0, 8);
    QTest::newRow("at most one word") << QStringList{"-f", "--lunghezza=1", "MANGIARE"} + list << mangiare.mid(0, 2);
    QTest::newRow("words of three letters and more") << QStringList{"-f", "-m", "3", "MANGIARE"} + list
                                                     << QStringList{"Germania", "mangiare", "agirà men"};
    QTest::newRow("phrases that hold ne, né or n'è") << QStringList{"-f", "-c", "NÉ", "MANGIARE"} + list
        << QStringList{"magari n'è", "magari ne", "magari né", "gara mi n'è", "gara mi ne", "gara mi né"};
    QTest::newRow("phrases that hold mi") << QStringList{"-f", "--contiene", "mi", "MANGIARE"} + list
                                          << QStringList{"gara mi n'è", "gara mi ne", "gara mi né"};
    QTest::newRow("letters the phrase holds, but no word") << QStringList{"-f", "-c", "GAER", "MANGIARE"} + list
                                                           << QStringList{};
    QTest::newRow("a word the letters cannot hold") << QStringList{"-f", "-c", "zebra", "MANGIARE"} + list
                                                    << QStringList{};
    QTest::newRow("the first four") << QStringList{"-f", "-n", "4", "MANGIARE"} + list << mangiare.mid(0, 4);
    QTest::newRow("the first of those that hold mi") << QStringList{"-f", "-n", "1", "-c", "mi", "MANGIARE"} + list
                                                     << QStringList{"gara mi n'è"};
    QTest::newRow("none") << QStringList{"-f", "XYZ"} + list << QStringList{};
}

void CommandLineTest::listsThePhrases()
{
    QFETCH(QStringList, arguments);
    QFETCH(QStringList, expected);

    const Result result = runProgram(arguments);
    QCOMPARE(result.err, QByteArray());
    QCOMPARE(result.status, 0);
    QCOMPARE(QString::fromUtf8(result.out), QString::fromUtf8(lines(expected)));
}

// Lines left out are said on the error stream, why only with --verboso;
// the words as without it. A list from Notepad reads as it does in the window.
void CommandLineTest::tellsWhatTheListLeftOut_data()
{
    QTest::addColumn<QByteArray>("list"); // empty: the fixture
    QTest::addColumn<bool>("verbose");
    QTest::addColumn<QStringList>("expected");
    QTest::addColumn<QString>("err");
    QTest::addColumn<int>("status");

    const QStringList roma{"Roma", "ramo", "orma", "mora", "armo", "armò"};
    QTest::newRow("--verboso") << QByteArray() << true << roma
        << "vorteno: dizionario.txt, 25 voci, 2 righe saltate; righe saltate: 2 non decodificabili, "
           "0 con caratteri di controllo, 0 più lunghe di 512 byte\n" << 0;
    QTest::newRow("without --verboso, in short") << QByteArray() << false << roma
        << "vorteno: dizionario.txt, 25 voci, 2 righe saltate (il perché con --verboso)\n" << 0;
    const QString words = QString::fromUtf8("armò\r\nRoma\r\n");
    QByteArray utf16("\xFF\xFE");
    utf16.append(reinterpret_cast<const char *>(words.utf16()), words.size() * 2);
    QTest::newRow("UTF-16, nothing left out") << utf16 << false << QStringList{"Roma", "armò"} << "" << 0;
    QTest::newRow("UTF-16, nothing left out, --verboso") << utf16 << true << QStringList{"Roma", "armò"}
        << "vorteno: lista.txt, 2 voci; righe saltate: 0 non decodificabili, 0 con caratteri di controllo, "
           "0 più lunghe di 512 byte\n" << 0;
#ifdef Q_OS_WIN
    QTest::newRow("Windows-1252") << QByteArray("arm\xF2\r\nRoma\r\n") << false << QStringList{"Roma", "armò"} << ""
                                  << 0;
#else
    QTest::newRow("Windows-1252, refused") << QByteArray("arm\xF2\r\nRoma\r\n") << false << QStringList{}
        << "vorteno: impossibile leggere il dizionario %1: non è testo UTF-8 (è un file binario, o in un'altra codifica)\n"
        << 2;
#endif
}

void CommandLineTest::tellsWhatTheListLeftOut()
{
    QFETCH(QByteArray, list);
    QFETCH(bool, verbose);
    QFETCH(QStringList, expected);
    QFETCH(QString, err);
    QFETCH(int, status);

    QTemporaryDir folder;
    QString path = fixtureDictionary();
    if (!list.isEmpty()) {
        path = folder.filePath("lista.txt");
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write(list) == list.size());
    }
    const Result result = runProgram(QStringList{"-p", "--dizionario", path, "ROMA"} + (verbose ? QStringList{"--verboso"} : QStringList{}));
    QCOMPARE(QString::fromUtf8(result.err), err.contains("%1") ? err.arg(path) : err);
    QCOMPARE(result.status, status);
    QCOMPARE(result.out, lines(expected));
}

// What -p says first of the fixture's list, which leaves two lines out.
static QString listNote(const QStringList &arguments)
{
    return arguments.contains("-p") && arguments.contains(fixtureDictionary())
        ? "vorteno: dizionario.txt, 25 voci, 2 righe saltate (il perché con --verboso)\n"
        : QString();
}

void CommandLineTest::answersManyWords_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<QStringList>("expected");
    QTest::addColumn<QString>("err");
    QTest::addColumn<int>("status");

    const QStringList words{"-p", "--dizionario", fixtureDictionary()};
    const QStringList roma{"ROMA\tRoma", "ROMA\tramo", "ROMA\torma", "ROMA\tmora", "ROMA\tarmo", "ROMA\tarmò"};
    QTest::newRow("several words, the list read once") << words + QStringList{"ROMA", "CITTA", "XYZ"} << QByteArray()
                                                       << roma + QStringList{"CITTA\tcittà"} << QString() << 0;
    QTest::newRow("several words' permutations") << QStringList{"-e", "AB", "AAB"} << QByteArray()
        << QStringList{"AB\tAB", "AB\tBA", "AAB\tAAB", "AAB\tABA", "AAB\tBAA"} << QString() << 0;
    QTest::newRow("a word from the input, still with its word")
        << words + QStringList{"-"} << QByteArray("CITTA\n") << QStringList{"CITTA\tcittà"} << QString() << 0;
    QTest::newRow("lines of the input, CR LF and no last line end")
        << words + QStringList{"-"} << QByteArray("ROMA\r\nCITTA") << roma + QStringList{"CITTA\tcittà"} << QString() << 0;
    QTest::newRow("permutations of the input's words, duplicates kept") << QStringList{"-ed", "-"} << QByteArray("AA\nB\n")
        << QStringList{"AA\tAA", "AA\tAA", "B\tB"} << QString() << 0;
    QTest::newRow("no input, no answer") << words + QStringList{"-"} << QByteArray() << QStringList{} << QString() << 0;
    QTest::newRow("blanks and shorter words in the input") << words + QStringList{"-m", "2", "-"}
        << QByteArray("MA?IA\nMAGIA\n") << QStringList{"MA?IA\tmagia", "MA?IA\tama", "MAGIA\tmagia", "MAGIA\tama"}
        << QString() << 0;
    QTest::newRow("bad lines told by number, the others answered")
        << words + QStringList{"-"} << QByteArray("ROMA\n\nABCDEFGHI\nA\tB\nCITTA\n")
        << roma + QStringList{"CITTA\tcittà"}
        << "vorteno: riga 2: Non hai inserito nessun carattere\n"
           "vorteno: riga 3: Puoi inserire fino a un massimo di otto caratteri!\n"
           "vorteno: riga 4: la parola contiene il carattere di controllo U+0009\n" << 2;
    QTest::newRow("a line that is not UTF-8") << words + QStringList{"-"} << QByteArray("\xff\xfe\nCITTA\n")
        << QStringList{"CITTA\tcittà"} << "vorteno: riga 1: la riga non è testo UTF-8 valido\n" << 2;
    QTest::newRow("a line far too long") << words + QStringList{"-"} << QByteArray(100000, 'a') + "\nCITTA\n"
        << QStringList{"CITTA\tcittà"} << "vorteno: riga 1: la riga è più lunga di 4096 byte\n" << 2;
    QTest::newRow("a NUL in a line") << QStringList{"-e", "-"} << QByteArray("A\0B\nAB\n", 7)
        << QStringList{"AB\tAB", "AB\tBA"} << "vorteno: riga 1: la parola contiene il carattere di controllo U+0000\n" << 2;
    QTest::newRow("a bad word among the arguments") << words + QStringList{"ROMA", "ABCDEFGHI"} << QByteArray()
        << roma << "vorteno: parola 2: Puoi inserire fino a un massimo di otto caratteri!\n" << 2;
    QTest::newRow("a blank among permutations' words") << QStringList{"-e", "A?", "AB"} << QByteArray()
        << QStringList{"AB\tAB", "AB\tBA"} << "vorteno: parola 1: ? sta per una lettera solo con --parole\n" << 2;
    const QStringList phrases{"-f", "--dizionario", phrasesDictionary()};
    QTest::newRow("phrases of the input's lines")
        << phrases + QStringList{"-"} << QByteArray("rere\nROMA1\n\nXYZ\nMan-gia r'E\n")
        << QStringList{"rere\tre re", "Man-gia r'E\tGermania", "Man-gia r'E\tmangiare", "Man-gia r'E\tmagari n'è",
                       "Man-gia r'E\tmagari ne", "Man-gia r'E\tmagari né", "Man-gia r'E\tmangia re",
                       "Man-gia r'E\tregina ma", "Man-gia r'E\tagirà men", "Man-gia r'E\tgara mi n'è",
                       "Man-gia r'E\tgara mi ne", "Man-gia r'E\tgara mi né"}
        << "vorteno: riga 2: la frase contiene U+0031, che non è una lettera\n"
           "vorteno: riga 3: la frase non ha lettere\n" << 2;
    QTest::newRow("each phrase's first") << phrases + QStringList{"-n", "1", "-"} << QByteArray("MANGIARE\nrere\n")
                                         << QStringList{"MANGIARE\tGermania", "rere\tre re"} << QString() << 0;
}

void CommandLineTest::answersManyWords()
{
    QFETCH(QStringList, arguments);
    QFETCH(QByteArray, input);
    QFETCH(QStringList, expected);
    QFETCH(QString, err);
    QFETCH(int, status);

    const Result result = runProgram(arguments, terminal(), input);
    QCOMPARE(QString::fromUtf8(result.err), listNote(arguments) + err);
    QCOMPARE(result.status, status);
    QCOMPARE(QString::fromUtf8(result.out), QString::fromUtf8(lines(expected)));
}

void CommandLineTest::keepsWhatFitsThePattern_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QStringList>("expected");
    QTest::addColumn<QString>("err");

    const QStringList words{"-p", "--dizionario", fixtureDictionary()};
    QTest::newRow("a letter at its place") << words + QStringList{"--schema", "?A??", "ROMA"} << QStringList{"ramo"}
                                           << QString();
    QTest::newRow("case aside") << words + QStringList{"--schema=?a??", "ROMA"} << QStringList{"ramo"} << QString();
    QTest::newRow("accents aside") << words + QStringList{"--schema", "???Ò", "ROMA"}
                                   << QStringList{"ramo", "armo", "armò"} << QString();
    QTest::newRow("a name's capital, case aside") << words + QStringList{"--schema", "r???", "ROMA"}
                                                  << QStringList{"Roma", "ramo"} << QString();
    QTest::newRow("every place free") << words + QStringList{"--schema", "????", "ROMA"}
                                      << QStringList{"Roma", "ramo", "orma", "mora", "armo", "armò"} << QString();
    QTest::newRow("no place that fits") << words + QStringList{"--schema", "Z???", "ROMA"} << QStringList{}
                                        << QString();
    QTest::newRow("a blank in the word") << words + QStringList{"--schema", "M???A", "MA?IA"} << QStringList{"magia"}
                                         << QString();
    QTest::newRow("permutations") << QStringList{"-e", "--schema", "?A?", "AAB"} << QStringList{"AAB", "BAA"}
                                  << QString();
    QTest::newRow("permutations, duplicates kept") << QStringList{"-ed", "--schema", "A?B", "AAB"}
                                                   << QStringList{"AAB", "AAB"} << QString();
    QTest::newRow("permutations of characters of many units")
        << QStringList{"-e", "--schema", "🇮🇹?E", "E\u0301🇮🇹Z"} << QStringList{"🇮🇹ZE\u0301"} << QString();
    QTest::newRow("several words") << words + QStringList{"--schema", "?A??", "ROMA", "MORA"}
                                   << QStringList{"ROMA\tramo", "MORA\tramo"} << QString();
    QTest::newRow("several words, one of another length") << words + QStringList{"--schema", "?A??", "CITTA", "ROMA"}
        << QStringList{"ROMA\tramo"} << "vorteno: parola 1: lo schema ha 4 caratteri, la parola 5\n";
}

void CommandLineTest::keepsWhatFitsThePattern()
{
    QFETCH(QStringList, arguments);
    QFETCH(QStringList, expected);
    QFETCH(QString, err);

    const Result result = runProgram(arguments);
    QCOMPARE(QString::fromUtf8(result.err), listNote(arguments) + err);
    QCOMPARE(result.status, err.isEmpty() ? 0 : 2);
    QCOMPARE(QString::fromUtf8(result.out), QString::fromUtf8(lines(expected)));
}

void CommandLineTest::readsTheRegisteredLists_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QStringList>("expected");
    QTest::addColumn<QString>("err"); // LISTE for the folder of lists
    QTest::addColumn<int>("status");

    QTest::newRow("by Hash-Name") << QStringList{"-p", "--lingua", "alfa", "ROMA"}
                                  << QStringList{"Roma", "ramo", "orma", "mora", "armo", "armò"} << QString() << 0;
    QTest::newRow("by language") << QStringList{"-p", "--lingua=Alphabetic", "CASA"} << QStringList{"casa"}
                                 << QString() << 0;
    QTest::newRow("the other list") << QStringList{"-p", "--lingua", "beta", "GOD", "TAC"}
                                    << QStringList{"GOD\tgod", "GOD\tdog", "TAC\tcat"} << QString() << 0;
    QTest::newRow("with a pattern") << QStringList{"-p", "--lingua", "beta", "--schema", "G??", "DOG"}
                                    << QStringList{"god"} << QString() << 0;
    QTest::newRow("phrases") << QStringList{"-f", "--lingua", "beta", "DOGCAT"}
                             << QStringList{"cat dog", "cat god"} << QString() << 0;
    QTest::newRow("the count line names it") << QStringList{"-p", "--verboso", "--lingua", "beta", "DOG"}
        << QStringList{"dog", "god"}
        << "vorteno: dizionario beta, 3 voci; righe saltate: 0 non decodificabili, 0 con caratteri di controllo, "
           "0 più lunghe di 512 byte\n" << 0;
    QTest::newRow("every list, also those that cannot be used") << QStringList{"--lingue"}
        << QStringList{"alfa\talfabetico (Alphabetic)\t7", "beta\tbeta (Beta)\t3",
                       "mancante\tmancante (Missing)\tnon si può usare: manca il file LISTE/mancante",
                       "wsenzanome\tsenza nome (Nameless)\tnon si può usare: la voce del registro non ha Hash-Name"}
        << QString() << 0;
    QTest::newRow("no such list") << QStringList{"-p", "--lingua", "klingon", "ROMA"} << QStringList{}
        << "vorteno: nessun dizionario registrato si chiama 'klingon' (vorteno --lingue li elenca)\n" << 2;
    QTest::newRow("a list whose file is missing") << QStringList{"-f", "--lingua", "mancante", "ROMA"} << QStringList{}
        << "vorteno: il dizionario 'mancante' (wmancante) non si può usare: manca il file LISTE/mancante\n" << 2;
    QTest::newRow("an entry without a Hash-Name") << QStringList{"-p", "--lingua", "Nameless", "ROMA"} << QStringList{}
        << "vorteno: il dizionario 'Nameless' (wsenzanome) non si può usare: la voce del registro non ha Hash-Name\n" << 2;
#ifndef Q_OS_WIN
    QTest::newRow("without a name, the Italian list of the folder") << QStringList{"-p", "AMOR"}
        << QStringList{"Roma"} << QString() << 0;
#endif
}

// On a registry of its own, through the variables that name its folders.
void CommandLineTest::readsTheRegisteredLists()
{
    QFETCH(QStringList, arguments);
    QFETCH(QStringList, expected);
    QFETCH(QString, err);
    QFETCH(int, status);

    FakeWordListRegistry fake;
    QVERIFY(fake.isValid());
    QVERIFY(fake.addList("italian", "Roma\n"));
    QProcessEnvironment environment = terminal();
    environment.insert("VORTENO_WORDLIST_REGISTRY", fake.registryFolder());
    environment.insert("VORTENO_DICT_FOLDER", fake.listFolder());
    const Result result = runProgram(arguments, environment);
    QCOMPARE(QString::fromUtf8(result.err), QString(err).replace("LISTE", fake.listFolder()));
    QCOMPARE(result.status, status);
    QCOMPARE(QString::fromUtf8(result.out), QString::fromUtf8(lines(expected)).replace("LISTE", fake.listFolder()));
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
    // One word a line: a line break in it would make two.
    QTest::newRow("a line break") << QStringList{"-e", "A\nB"} << "la parola contiene il carattere di controllo U+000A";
    QTest::newRow("a terminal escape") << QStringList{"-e", "\x1b[2J"}
                                       << "la parola contiene il carattere di controllo U+001B";
    QTest::newRow("a tab") << QStringList{"-e", "A\tB"} << "la parola contiene il carattere di controllo U+0009";
    QTest::newRow("a line separator") << QStringList{"-e", "A\u2028B"}
                                      << "la parola contiene il carattere di controllo U+2028";
    // What Qt does not take for the window is refused by the window's program
    // as the command line refuses it.
    QTest::newRow("unknown option") << QStringList{"-platform", windowPlatform, "--bogus"}
                                    << "Opzione sconosciuta 'bogus'.";
    QTest::newRow("option Qt 6 no longer reads") << QStringList{"-platform", windowPlatform, "-sync"}
                                                 << "Opzione sconosciuta 'sync'.";
    // Without a list of Qt's options, a window option's value could not be
    // told from the word: on the command line they are refused.
    QTest::newRow("window option on the command line") << QStringList{"-platform", "xcb", "-e", "AB"}
                                                       << "Opzione sconosciuta 'platform'.";
    QTest::newRow("a window option's value is not swallowed") << QStringList{"--elenco", "-geometry", "ab"}
                                                              << "Opzione sconosciuta 'geometry'.";
    QTest::newRow("unknown option with a word") << QStringList{"-e", "-x", "ROMA"} << "Opzione sconosciuta 'x'.";
    QTest::newRow("value given to a switch") << QStringList{"-e", "--doppioni=sì", "ROMA"}
                                             << "Valore non previsto dopo '--doppioni'.";
    QTest::newRow("no word") << QStringList{"--elenco"} << "manca la parola: vorteno --elenco PAROLA";
    QTest::newRow("no word after --") << QStringList{"--elenco", "--"} << "manca la parola: vorteno --elenco PAROLA";
    QTest::newRow("- among words") << QStringList{"--elenco", "ROMA", "-"}
                                   << "- legge le parole dall'input standard, e va da solo";
    QTest::newRow("a word alone") << QStringList{"-platform", windowPlatform, "ROMA"}
                                  << "per scrivere le permutazioni: vorteno --elenco PAROLA";
    QTest::newRow("doppioni alone") << QStringList{"--doppioni", "ROMA"}
                                    << "per scrivere le permutazioni: vorteno --elenco PAROLA";
    QTest::newRow("a blank without --parole") << QStringList{"-e", "MA?IA"}
                                              << "? sta per una lettera solo con --parole";
    QTest::newRow("--verboso without --parole") << QStringList{"-e", "--verboso", "ROMA"}
                                                << "--verboso vale solo con --parole";
    QTest::newRow("a dictionary without --parole") << QStringList{"-e", "--dizionario", "x.txt", "ROMA"}
                                                   << "--dizionario vale solo con --parole o --frasi";
    for (const char *minimum : {"0", "9", "tre", ""})
        QTest::addRow("--minimo %s", minimum) << QStringList{"-e", "--minimo", minimum, "ROMA"}
            << QString("--minimo vuole un numero da 1 a 8, non '%1'").arg(minimum);
    const QStringList list{"--dizionario", phrasesDictionary()};
    QTest::newRow("no phrase") << QStringList{"--frasi"} + list << "manca la frase: vorteno --frasi FRASE";
    QTest::newRow("a phrase without letters") << QStringList{"-f", " - "} + list << "la frase non ha lettere";
    QTest::newRow("25 letters") << QStringList{"-f", "abcdefghijklmnopqrstuvwxy"} + list
                                << "la frase ha più di 24 lettere";
    QTest::newRow("25 letters in three arguments") << QStringList{"-f", "abcdefgh", "ijklmnopq", "rstuvwxy"} + list
                                                   << "la frase ha più di 24 lettere";
    QTest::newRow("a digit in the phrase") << QStringList{"-f", "ROMA1"} + list
                                           << "la frase contiene U+0031, che non è una lettera";
    QTest::newRow("a blank tile in the phrase") << QStringList{"-f", "RO?A"} + list
                                                << "la frase contiene U+003F, che non è una lettera";
    QTest::newRow("a line break in the phrase") << QStringList{"-f", "RO\nMA"} + list
                                                << "la frase contiene il carattere di controllo U+000A";
    QTest::newRow("--frasi with --parole") << QStringList{"-f", "-p", "ROMA"} << "--frasi non va con --elenco, --parole o --doppioni";
    for (const char *most : {"0", "25", "due", "-1"})
        QTest::addRow("--lunghezza %s", most) << QStringList{"-f", "--lunghezza", most, "ROMA"} + list
            << QString("--lunghezza vuole un numero da 1 a 24, non '%1'").arg(most);
    for (const char *minimum : {"0", "25", "tre"})
        QTest::addRow("--minimo %s with --frasi", minimum) << QStringList{"-f", "--minimo", minimum, "ROMA"} + list
            << QString("--minimo vuole un numero da 1 a 24, non '%1'").arg(minimum);
    for (const char *most : {"0", "mille", "-3"})
        QTest::addRow("--numero %s", most) << QStringList{"-f", "--numero", most, "ROMA"} + list
            << QString("--numero vuole un numero da 1 in su, non '%1'").arg(most);
    QTest::newRow("--contiene without letters") << QStringList{"-f", "-c", "'", "ROMA"} + list
                                                << "la parola di --contiene non ha lettere";
    QTest::newRow("--contiene with a digit") << QStringList{"-f", "-c", "r2", "ROMA"} + list
                                             << "la parola di --contiene contiene U+0032, che non è una lettera";
    QTest::newRow("--lunghezza without --frasi") << QStringList{"-p", "-l", "2", "ROMA"}
                                                 << "--lunghezza vale solo con --frasi";
    QTest::newRow("--contiene without --frasi") << QStringList{"-e", "-c", "RO", "ROMA"}
                                                << "--contiene vale solo con --frasi";
    QTest::newRow("--numero without --frasi") << QStringList{"-e", "-n", "2", "ROMA"}
                                              << "--numero vale solo con --frasi";
    QTest::newRow("--minimo without its number") << QStringList{"-e", "ROMA", "--minimo"}
                                                 << "Valore mancante dopo '--minimo'.";
    QTest::newRow("a pattern of another length") << QStringList{"-p", "--schema", "?A??", "CITTA"}
                                                 << "lo schema ha 4 caratteri, la parola 5";
    QTest::newRow("a pattern of one character") << QStringList{"-e", "--schema", "A", "AB"}
                                                << "lo schema ha 1 carattere, la parola 2";
    QTest::newRow("an empty pattern") << QStringList{"-e", "--schema", "", "AB"} << "lo schema è vuoto";
    QTest::newRow("a pattern of nine") << QStringList{"-e", "--schema", "?????????", "AB"}
                                       << "lo schema ha più di otto caratteri";
    QTest::newRow("a pattern with a line break") << QStringList{"-e", "--schema", "A\n", "AB"}
                                                 << "lo schema contiene il carattere di controllo U+000A";
    QTest::newRow("a pattern and a minimum") << QStringList{"-p", "--schema", "?A??", "-m", "2", "ROMA"}
                                             << "--schema non va con --minimo: lo schema è lungo quanto la parola";
    QTest::newRow("a pattern for phrases") << QStringList{"-f", "--schema", "?A??", "ROMA"}
                                           << "--schema vale solo con --elenco o --parole";
    QTest::newRow("a language without --parole") << QStringList{"-e", "--lingua", "french", "ROMA"}
                                                 << "--lingua vale solo con --parole o --frasi";
    QTest::newRow("a language and a dictionary") << QStringList{"-p", "--lingua", "french", "--dizionario", "x.txt", "ROMA"}
                                                 << "--dizionario e --lingua non vanno insieme";
    QTest::newRow("a language and a dictionary for phrases")
        << QStringList{"-f", "--lingua", "french", "--dizionario", "x.txt", "ROMA"}
        << "--dizionario e --lingua non vanno insieme";
    QTest::newRow("the lists with a word") << QStringList{"--lingue", "ROMA"} << "--lingue va da solo";
    QTest::newRow("the lists with --parole") << QStringList{"--lingue", "-p"} << "--lingue va da solo";
}

void CommandLineTest::failsWithoutItsDictionary_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("failure");

    const QString notAFile = "impossibile leggere il dizionario %1: non è un file ordinario";
    QTest::newRow("missing") << "mancante.txt" << "dizionario non trovato: %1";
    QTest::newRow("a folder") << "." << "impossibile leggere il dizionario %1: è una cartella";
#ifdef Q_OS_UNIX
    // Each would wait, or read, for ever: the test's minute is the timeout.
    QTest::newRow("a FIFO without a writer") << "fifo" << notAFile;
    QTest::newRow("a link to a FIFO") << "link-to-fifo" << notAFile;
    QTest::newRow("/dev/zero") << "/dev/zero" << notAFile;
    QTest::newRow("/dev/urandom") << "/dev/urandom" << notAFile;
    QTest::newRow("a dangling link") << "dangling" << "dizionario non trovato: %1";
#endif
#ifdef Q_OS_WIN
    QTest::newRow("NUL") << "NUL" << notAFile;
    QTest::newRow("CON") << "CON" << notAFile;
#endif
}

// Not a misuse of the options, but the words cannot be told: status 2.
void CommandLineTest::failsWithoutItsDictionary()
{
    QFETCH(QString, name);
    QFETCH(QString, failure);

    QTemporaryDir folder;
#ifdef Q_OS_UNIX
    QCOMPARE(::mkfifo(QFile::encodeName(folder.filePath("fifo")).constData(), 0600), 0);
    QVERIFY(QFile::link(folder.filePath("fifo"), folder.filePath("link-to-fifo")));
    QVERIFY(QFile::link(folder.filePath("mancante.txt"), folder.filePath("dangling")));
#endif
    const QString path = name == "NUL" || name == "CON" ? name : QDir(folder.path()).filePath(name);
    // The phrases read the list in pieces, the words whole: refused alike.
    for (const QString option : {"-p", "-f"}) {
        const Result result = runProgram({option, "--dizionario", path, "ROMA"});
        QCOMPARE(result.status, 2);
        QCOMPARE(result.out, QByteArray());
        QCOMPARE(QString::fromUtf8(result.err), "vorteno: " + failure.arg(path) + '\n');
    }
}

void CommandLineTest::refusesWhatItCannotList()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, message);

    const Result result = runProgram(arguments);
    QCOMPARE(result.status, 2);
    QCOMPARE(QString::fromUtf8(result.err), usageError(message));
    QCOMPARE(result.out, QByteArray());
}

void CommandLineTest::showsHelpAndVersion_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QStringList>("expected"); // the first line, then lines it holds

    // The synopsis of the manual page.
    const QStringList help{
        "Utilizzo: vorteno", "       vorteno -e [-d] [-m N | --schema MODELLO] PAROLA... | -",
        "       vorteno -p [-m N | --schema MODELLO] [--dizionario FILE | --lingua NOME] [--verboso] PAROLA... | -",
        "       vorteno -f [-l N] [-m N] [-c PAROLA] [-n N] [--dizionario FILE | --lingua NOME] FRASE | -",
        "       vorteno --lingue", "       vorteno -h | -v", "Opzioni:", "  -h, --help ", "  -v, --version ",
        "  -e, --elenco ", "  -d, --doppioni ", "  -p, --parole ", "  -f, --frasi ", "  -l, --lunghezza <N> ",
        "  -c, --contiene <PAROLA> ", "  -n, --numero <N> ", "  --dizionario <FILE> ", "  --lingua <NOME> ",
        "  --lingue ", "  -m, --minimo <N> ", "  --schema <MODELLO> ", "Parametri:", "  PAROLA ", "  FRASE "};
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

// Where a display is a matter of DISPLAY and WAYLAND_DISPLAY; Qt for
// Windows shows a message box of its own instead.
#if defined(Q_OS_UNIX) && !defined(Q_OS_MACOS)
void CommandLineTest::explainsAWindowThatCannotOpen_data()
{
    QTest::addColumn<QString>("platform"); // QT_QPA_PLATFORM, or none
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("line"); // Qt's own warnings may come before it

    QTest::newRow("no display") << QString() << QStringList{}
        << "vorteno: nessuno schermo su cui aprire la finestra: DISPLAY e WAYLAND_DISPLAY non sono impostati";
    QTest::newRow("a platform that does not load") << "no-such-platform" << QStringList{}
                                                   << "vorteno: impossibile aprire la finestra";
    QTest::newRow("-platform that does not load") << QString() << QStringList{"-platform", "nessuna"}
                                                  << "vorteno: impossibile aprire la finestra";
}

// Over ssh, say: a sentence and a failure, not Qt's abort.
void CommandLineTest::explainsAWindowThatCannotOpen()
{
    QFETCH(QString, platform);
    QFETCH(QStringList, arguments);
    QFETCH(QString, line);

    QProcessEnvironment environment = terminal();
    if (platform.isEmpty())
        environment.remove("QT_QPA_PLATFORM");
    else
        environment.insert("QT_QPA_PLATFORM", platform);
    const Result result = runProgram(arguments, environment);
    QCOMPARE(result.status, 1);
    QCOMPARE(result.out, QByteArray());
    QVERIFY2(QString::fromUtf8(result.err).split('\n').contains(line), result.err.constData());
}
#endif

// A shell: closed descriptors, pipes and devices, bytes that are not text.
#ifdef Q_OS_UNIX
CommandLineTest::Result CommandLineTest::runShell(const QString &shell)
{
    QProcess process;
    process.setProcessEnvironment(terminal());
    // bash itself ends normally, and reports a child's signal as 128 + it.
    return resultOf(process, [&](QProcess &child) {
        child.start("bash", {"-c", shell, qEnvironmentVariable("VORTENO_PROGRAM"), phrasesDictionary()});
    });
}

void CommandLineTest::failsWhenTheOutputCannotBeWritten_data()
{
    QTest::addColumn<QString>("shell"); // "$0" is the program
    QTest::addColumn<QString>("reason");

    QTest::newRow("full disk") << R"("$0" --elenco ABCDEFGH >/dev/full)" << "spazio esaurito sul dispositivo";
    QTest::newRow("full disk, help") << R"("$0" --help >/dev/full)" << "spazio esaurito sul dispositivo";
    QTest::newRow("closed output") << R"("$0" --elenco ROMA >&-)" << "descrittore di file non valido";
    // Eight bytes are what an eventfd takes in one write.
    QTest::newRow("closed output, eight bytes") << R"("$0" --elenco $'a\xcc\x81\xcc\x81\xcc\x81' >&-)"
                                                << "descrittore di file non valido";
    QTest::newRow("closed output, help") << R"("$0" --help >&-)" << "descrittore di file non valido";
    QTest::newRow("full disk, words of the input") << R"(printf 'ROMA\nAB\n' | "$0" -e - >/dev/full)"
                                                   << "spazio esaurito sul dispositivo";
}

void CommandLineTest::failsWhenTheOutputCannotBeWritten()
{
    QFETCH(QString, shell);
    QFETCH(QString, reason);

    const Result result = runShell(shell);
    QCOMPARE(result.status, 1);
    QCOMPARE(QString::fromUtf8(result.err), "vorteno: impossibile scrivere: " + reason + '\n');
}

void CommandLineTest::behavesAsTheStandardToolsDo_data()
{
    QTest::addColumn<QString>("shell");
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("out");
    QTest::addColumn<QString>("err");

    // 40,320 lines are far more than a pipe holds: the program is still
    // writing when the reader goes away, and ends by SIGPIPE, silent.
    QTest::newRow("a reader that leaves early")
        << R"("$0" --elenco ABCDEFGH | head -n 1; exit "${PIPESTATUS[0]}")" << 128 + SIGPIPE
        << QByteArray("ABCDEFGH\n") << QString();
    // Every pair of 24 letters makes billions of phrases: the first comes
    // out at once, and the search ends with the reader.
    QTest::newRow("a reader that leaves a search that never ends")
        << R"(list=$(mktemp); trap 'rm -f "$list"' EXIT
              for a in {a..x}; do for b in {a..x}; do echo "$a$b"; done; done >"$list"
              "$0" --frasi --dizionario "$list" abcdefghijklmnopqrstuvwx | head -n 1; exit "${PIPESTATUS[0]}")"
        << 128 + SIGPIPE << QByteArray("ab cd ef gh ij kl mn op qr st uv wx\n") << QString();
    QTest::newRow("a full disk in a search") << R"("$0" --frasi --dizionario "$1" MANGIARE >/dev/full)" << 1
        << QByteArray() << "vorteno: impossibile scrivere: spazio esaurito sul dispositivo\n";
    QTest::newRow("nothing to write to, nowhere to say it") << R"("$0" --elenco ROMA >&- 2>&-)" << 1
                                                            << QByteArray() << QString();
    QTest::newRow("bytes that are not UTF-8") << R"("$0" --elenco $'\xff\xfeA')" << 2 << QByteArray()
                                              << usageError("un argomento non è testo UTF-8 valido");
    QTest::newRow("an option that is not UTF-8") << R"("$0" -platform offscreen $'--\xe9lenco' ROMA)" << 2
                                                 << QByteArray() << usageError("un argomento non è testo UTF-8 valido");
    QTest::newRow("a closed input is no matter") << R"("$0" --elenco AB <&-)" << 0 << QByteArray("AB\nBA\n")
                                                 << QString();
    QTest::newRow("a closed input, words to read") << R"("$0" --elenco - <&-)" << 2 << QByteArray()
        << "vorteno: impossibile leggere l'input standard: descrittore di file non valido\n";
    // A bad word is told, and the failed write still says the status.
    QTest::newRow("a bad word, then a full disk")
        << R"(words=$(mktemp); trap 'rm -f "$words"' EXIT; printf 'ROMA\n\nAB\n' >"$words"
              "$0" --elenco - <"$words" >/dev/full)" << 1 << QByteArray()
        << "vorteno: riga 2: Non hai inserito nessun carattere\n"
           "vorteno: impossibile scrivere: spazio esaurito sul dispositivo\n";
    QTest::newRow("an input that is a folder") << R"("$0" --elenco - </)" << 2 << QByteArray()
                                               << "vorteno: impossibile leggere l'input standard: è una cartella\n";
    // Each answer is out before the next word is waited for: a program
    // that asks and reads the answer gets it.
    QTest::newRow("answers as the words come")
        << R"(coproc V { "$0" --elenco -; }
              echo AB >&"${V[1]}"; IFS= read -r first <&"${V[0]}"; printf '%s\n' "$first"
              echo C >&"${V[1]}"; IFS= read -r second <&"${V[0]}"; IFS= read -r third <&"${V[0]}"
              printf '%s\n' "$second" "$third"
              in=${V[1]}; exec {in}>&-; wait "$V_PID")"
        << 0 << QByteArray("AB\tAB\nAB\tBA\nC\tC\n") << QString();
    // The reader leaves while many words are still to come: reading ends too.
    QTest::newRow("a reader that leaves while words come")
        << R"(yes ROMA | head -n 200000 | "$0" --elenco - | head -n 1; exit "${PIPESTATUS[2]}")" << 128 + SIGPIPE
        << QByteArray("ROMA\tROMA\n") << QString();
}

void CommandLineTest::behavesAsTheStandardToolsDo()
{
    QFETCH(QString, shell);
    QFETCH(int, status);
    QFETCH(QByteArray, out);
    QFETCH(QString, err);

    const Result result = runShell(shell);
    QCOMPARE(QString::fromUtf8(result.err), err);
    QCOMPARE(result.status, status);
    QCOMPARE(result.out, out);
}
#endif

QTEST_GUILESS_MAIN(CommandLineTest)
#include "tst_commandline.moc"
