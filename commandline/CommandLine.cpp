// SPDX-License-Identifier: GPL-3.0-or-later
#include "CommandLine.h"

#include "Permutations.h"

#include "AcceptedText.h"
#include "DictionaryFile.h"
#include "LineWriter.h"
#include "PhraseLines.h"
#include "ShorterArrangements.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QStringDecoder>

#include <algorithm>
#include <array>
#include <climits>
#include <cerrno>
#include <csignal>
#include <optional>

namespace {

const QString Program = QStringLiteral("vorteno");

#ifdef Q_OS_WIN
#define SYSTEM_DICTIONARY "quello italiano che porta con sé"
#else
#define SYSTEM_DICTIONARY "/usr/share/dict/italian"
#endif

// The options of the command line, declared once for the choice and the run.
struct Options
{
    QCommandLineOption help{{"h", "help"}, QStringLiteral("Mostra questo aiuto.")};
    QCommandLineOption version{{"v", "version"}, QStringLiteral("Mostra la versione.")};
    QCommandLineOption list{{"e", "elenco"}, QStringLiteral(
        "Scrive le permutazioni della parola, una per riga, nell'ordine della finestra, senza doppioni.")};
    QCommandLineOption duplicates{{"d", "doppioni"}, QStringLiteral(
        "Con --elenco: scrive anche le parole ripetute.")};
    QCommandLineOption words{{"p", "parole"}, QStringLiteral(
        "Scrive solo le permutazioni che sono parole del dizionario, come il dizionario le scrive "
        "(vorteno -p ROMA: Roma, ramo, orma, mora, armo, armò). ? sta per una lettera qualsiasi.")};
    QCommandLineOption phrases{{"f", "frasi"}, QStringLiteral(
        "Scrive ogni modo di dividere le lettere della FRASE in parole del dizionario, usandole tutte, "
        "una frase per riga (vorteno -f MANGIARE: mangiare, ..., mangia re, ...). Maiuscole, accenti, "
        "apostrofi, spazi e trattini non contano; fino a 24 lettere.")};
    QCommandLineOption mostWords{{"l", "lunghezza"}, QStringLiteral(
        "Con --frasi: frasi di N parole al più."),
        QStringLiteral("N")};
    QCommandLineOption mustHold{{"c", "contiene"}, QStringLiteral(
        "Con --frasi: solo le frasi che contengono la PAROLA."),
        QStringLiteral("PAROLA")};
    QCommandLineOption mostPhrases{{"n", "numero"}, QStringLiteral(
        "Con --frasi: si ferma dopo N frasi."),
        QStringLiteral("N")};
    QCommandLineOption dictionary{QStringList{"dizionario"}, QStringLiteral(
        "Con --parole o --frasi: il dizionario da usare, una parola per riga, invece di " SYSTEM_DICTIONARY "."),
        QStringLiteral("FILE")};
    QCommandLineOption verbose{QStringList{"verboso"}, QStringLiteral(
        "Con --parole: dice sull'errore standard quante voci ha il dizionario e quante righe ha saltato, e perché.")};
    QCommandLineOption shortest{{"m", "minimo"}, QStringLiteral(
        "Aggiunge le permutazioni di N caratteri e più, dalla parola intera in giù "
        "(vorteno -p -m 3 ROMA: anche ora, amo, ...). Con --frasi: solo parole di N lettere e più."),
        QStringLiteral("N")};

    std::array<const QCommandLineOption *, 12> all() const
    {
        return {&help, &version, &list, &duplicates, &words, &phrases, &mostWords, &mustHold, &mostPhrases,
                &dictionary, &verbose, &shortest};
    }

    explicit Options(QCommandLineParser &parser)
    {
        parser.setApplicationDescription(QStringLiteral(
            "Elenca le permutazioni di una parola di fino a otto caratteri.\n"
            "Senza opzioni apre la finestra."));
        // Qt's window options are words of one dash ("-platform"): read as
        // names, not as bundles of letters, they are reported as given.
        parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
        for (const QCommandLineOption *option : all())
            parser.addOption(*option);
        parser.addPositionalArgument(QStringLiteral("PAROLA"), QStringLiteral(
            "Fino a otto caratteri, contati come nella finestra; anche --elenco=PAROLA."));
        parser.addPositionalArgument(QStringLiteral("FRASE"), QStringLiteral(
            "Con --frasi: fino a 24 lettere; più argomenti sono una frase sola."));
    }

    bool anySet(const QCommandLineParser &parser) const
    {
        const auto options = all();
        return std::any_of(options.begin(), options.end(), [&](const QCommandLineOption *option) { return parser.isSet(*option); });
    }

    // The letters of the short options that take no value, which can be
    // bundled after one dash ("-ed").
    QString bundledLetters() const
    {
        QString letters;
        for (const QCommandLineOption *option : all()) {
            for (const QString &name : option->names()) {
                if (name.size() == 1 && option->valueName().isEmpty())
                    letters += name;
            }
        }
        return letters;
    }
    // Each of these asks for a list of the word.
    bool listWanted(const QCommandLineParser &parser) const
    {
        return parser.isSet(list) || parser.isSet(words) || parser.isSet(shortest);
    }
    std::vector<const QCommandLineOption *> phrasesOnly() const { return {&mostWords, &mustHold, &mostPhrases}; }
};

// As the parser is to read them: letters of this command line's short
// options bundled after one dash ("-ed") apart, and the word of
// "--elenco=PAROLA" after a "--", where nothing takes it for an option.
QStringList normalized(const QStringList &arguments, const QString &bundledLetters)
{
    const auto isBundle = [&](const QString &argument) {
        return argument.size() > 2 && argument.startsWith(QLatin1Char('-'))
            && std::all_of(argument.begin() + 1, argument.end(), [&](QChar c) { return bundledLetters.contains(c); });
    };
    static const QString attachedWord = QStringLiteral("--elenco=");
    QStringList options;
    QStringList words;
    bool optionsEnded = false;
    for (const QString &argument : arguments) {
        if (optionsEnded) {
            words << argument;
        } else if (argument == QLatin1String("--")) {
            optionsEnded = true;
        } else if (argument.startsWith(attachedWord)) {
            options << attachedWord.chopped(1);
            words << argument.mid(attachedWord.size());
        } else if (isBundle(argument)) {
            for (const QChar letter : argument.mid(1))
                options << QLatin1Char('-') + letter;
        } else {
            options << argument;
        }
    }
    if (!words.isEmpty())
        options << QStringLiteral("--") << words;
    return options;
}

// A character that would break the one word a line of the output holds, or
// reach the terminal as a command (ESC).
std::optional<char32_t> firstControlCharacter(const QString &word)
{
    for (const char32_t c : word.toUcs4()) {
        if (QChar::category(c) == QChar::Other_Control || c == 0x2028 || c == 0x2029)
            return c;
    }
    return std::nullopt;
}

QString codePoint(char32_t c)
{
    return QStringLiteral("U+%1").arg(uint(c), 4, 16, QLatin1Char('0')).toUpper();
}

// The help as the parser writes it, under this command line's synopsis:
// the parser's own would show the path it was started by and no choice.
QString helpText(const QCommandLineParser &parser)
{
    QString text = parser.helpText();
    text.remove(0, text.indexOf(QLatin1Char('\n')) + 1);
    return QStringLiteral("Utilizzo: vorteno\n"
                          "       vorteno -e [-d] [-m N] PAROLA\n"
                          "       vorteno -p [-m N] [--dizionario FILE] [--verboso] PAROLA\n"
                          "       vorteno -f [-l N] [-m N] [-c PAROLA] [-n N] [--dizionario FILE] FRASE\n"
                          "       vorteno -h | -v\n")
        + text;
}

// One call of the command line: where it writes, and what it does.
class Invocation
{
public:
    Invocation(std::FILE *out, std::FILE *errors)
        : m_out(out)
        , m_errors(errors)
    {
    }

    // The arguments as parsed, and whether every one was UTF-8.
    int execute(const QCommandLineParser &parser, bool parsed, const Options &options, bool decoded);

private:
    int refuse(const QString &message);
    int print(const QString &text);
    int printPermutations(const std::vector<std::u16string> &characters, std::size_t shortest, bool excludeDuplicates);
    int printWords(const std::vector<std::u16string> &characters, std::size_t shortest, const QString &dictionaryPath,
                   bool verbose);
    int printPhrases(const QCommandLineParser &parser, const Options &options);
    int finishOutput(LineWriter &out, bool written);
    void complain(const QString &message);

    std::FILE *m_out;
    std::FILE *m_errors;
};

void Invocation::complain(const QString &message)
{
    LineWriter errors(m_errors);
    errors.writeText(Program + QStringLiteral(": ") + message + QLatin1Char('\n'));
    errors.finish();
}

// Every misuse ends with where to look, as other tools' do.
int Invocation::refuse(const QString &message)
{
    complain(message + QStringLiteral("\nPer l'aiuto: vorteno --help"));
    return CommandLine::BadUsage;
}

int Invocation::finishOutput(LineWriter &out, bool written)
{
    if (written && out.finish())
        return CommandLine::Success;
#ifdef SIGPIPE
    // The reader has what it wanted ("| head"): end quietly, as the
    // standard tools do, by the signal a shell expects of it.
    if (out.errorCode() == EPIPE) {
        std::signal(SIGPIPE, SIG_DFL);
        std::raise(SIGPIPE);
    }
#endif
    complain(QStringLiteral("impossibile scrivere: ") + out.error());
    return CommandLine::WriteFailed;
}

int Invocation::print(const QString &text)
{
    LineWriter out(m_out);
    return finishOutput(out, out.writeText(text));
}

// The whole word's as the window lists them, then the shorter ones.
int Invocation::printPermutations(const std::vector<std::u16string> &characters, std::size_t shortest,
                           bool excludeDuplicates)
{
    RunState permutations;
    runPermutations(permutations, characters, {[excludeDuplicates] { return excludeDuplicates; }, [] { return true; }});

    LineWriter out(m_out);
    bool written = true;
    const auto write = [&](std::u16string_view word) { written = written && out.writeLine(word); };
    permutations.store()->forEachWord(write);
    for (std::size_t length = characters.size() - 1; length >= shortest && length > 0 && written; --length)
        forEachShorterArrangement(characters, length, excludeDuplicates, write);
    return finishOutput(out, written);
}

int Invocation::printWords(const std::vector<std::u16string> &characters, std::size_t shortest,
                           const QString &dictionaryPath, bool verbose)
{
    QString failure;
    const std::unique_ptr<DictionaryFile> dictionary = DictionaryFile::open(dictionaryPath, &failure);
    if (!dictionary) {
        complain(failure);
        return CommandLine::BadUsage;
    }
    const Dictionary::SkippedLines &skipped = dictionary->dictionary().skipped();
    if (verbose) {
        complain(QStringLiteral("%1; righe saltate: %2 non decodificabili, %3 con caratteri di controllo, %4 più lunghe di %5 byte")
                     .arg(dictionary->description())
                     .arg(skipped.notUtf8)
                     .arg(skipped.withControlCharacters)
                     .arg(skipped.tooLong)
                     .arg(Dictionary::LongestLine));
    } else if (skipped.total() > 0) {
        complain(dictionary->description() + QStringLiteral(" (il perché con --verboso)"));
    }
    const auto words = dictionary->dictionary().wordsAmong({characters, shortest, true});
    LineWriter out(m_out);
    bool written = true;
    for (const Dictionary::Word &word : words) {
        for (const Dictionary::Spelling &spelling : word.spellings)
            written = written && out.writeLine(spelling.text);
    }
    return finishOutput(out, written);
}

// A number from least to most, or nothing.
std::optional<qulonglong> numberIn(const QString &value, qulonglong least, qulonglong most)
{
    bool isNumber = false;
    const qulonglong number = value.toULongLong(&isNumber);
    if (!isNumber || number < least || number > most)
        return std::nullopt;
    return number;
}

QString phraseRefusal(const PhraseText &text, const QString &what)
{
    switch (text.refusal) {
    case PhraseText::Refusal::None:
        break;
    case PhraseText::Refusal::Empty:
        return QStringLiteral("%1 non ha lettere").arg(what);
    case PhraseText::Refusal::TooLong:
        return QStringLiteral("%1 ha più di %2 lettere").arg(what).arg(PhraseLetters::MostLetters);
    case PhraseText::Refusal::NotALetter:
        return QStringLiteral("%1 contiene %2, che non è una lettera").arg(what, codePoint(text.notALetter));
    }
    return {};
}

int Invocation::printPhrases(const QCommandLineParser &parser, const Options &options)
{
    if (parser.isSet(options.list) || parser.isSet(options.words) || parser.isSet(options.duplicates))
        return refuse(QStringLiteral("--frasi non va con --elenco, --parole o --doppioni"));
    // "vorteno -f Fratelli d'Italia" as one phrase: its blanks do not count.
    const QString text = parser.positionalArguments().join(QLatin1Char(' '));
    if (const std::optional<char32_t> control = firstControlCharacter(text))
        return refuse(QStringLiteral("la frase contiene il carattere di controllo %1").arg(codePoint(*control)));
    const PhraseText read = readPhraseText(text);
    if (read.refusal != PhraseText::Refusal::None)
        return refuse(parser.positionalArguments().isEmpty() ? QStringLiteral("manca la frase: vorteno --frasi FRASE")
                                                             : phraseRefusal(read, QStringLiteral("la frase")));
    PhraseQuery query;
    query.letters = read.letters;
    const qulonglong mostLetters = PhraseLetters::MostLetters;
    if (parser.isSet(options.mostWords)) {
        const std::optional<qulonglong> most = numberIn(parser.value(options.mostWords), 1, mostLetters);
        if (!most)
            return refuse(QStringLiteral("--lunghezza vuole un numero da 1 a %1, non '%2'")
                              .arg(mostLetters).arg(parser.value(options.mostWords)));
        query.mostWords = *most;
    }
    if (parser.isSet(options.shortest)) {
        const std::optional<qulonglong> shortest = numberIn(parser.value(options.shortest), 1, mostLetters);
        if (!shortest)
            return refuse(QStringLiteral("--minimo vuole un numero da 1 a %1, non '%2'")
                              .arg(mostLetters).arg(parser.value(options.shortest)));
        query.shortestWord = *shortest;
    }
    if (parser.isSet(options.mostPhrases)) {
        const std::optional<qulonglong> most = numberIn(parser.value(options.mostPhrases), 1, ULLONG_MAX);
        if (!most)
            return refuse(QStringLiteral("--numero vuole un numero da 1 in su, non '%1'").arg(parser.value(options.mostPhrases)));
        query.mostPhrases = *most;
    }
    if (parser.isSet(options.mustHold)) {
        const PhraseText word = readPhraseText(parser.value(options.mustHold));
        if (word.refusal != PhraseText::Refusal::None)
            return refuse(phraseRefusal(word, QStringLiteral("la parola di --contiene")));
        query.mustHold = word.letters;
    }
    QString failure;
    std::optional<PhraseSearch> search(std::in_place, query);
    if (!DictionaryFile::readInPieces(parser.value(options.dictionary), &failure,
                                      {[&](std::string_view lines) { search->addLines(lines); },
                                       [&] { search.emplace(query); }})) {
        complain(failure);
        return CommandLine::BadUsage;
    }
    LineWriter out(m_out);
    return finishOutput(out, writePhrases(*search, out));
}

int Invocation::execute(const QCommandLineParser &parser, bool parsed, const Options &options, bool decoded)
{
#ifdef SIGPIPE
    // A reader that goes away is seen at the write, not as a sudden death.
    std::signal(SIGPIPE, SIG_IGN);
#endif
    // A word decoded with replacement characters would be permuted as
    // another word.
    if (!decoded)
        return refuse(QStringLiteral("un argomento non è testo UTF-8 valido"));
    if (!parsed)
        return refuse(parser.errorText());
    if (parser.isSet(options.help))
        return print(helpText(parser));
    if (parser.isSet(options.version))
        return print(QCoreApplication::applicationName() + QLatin1Char(' ')
                     + QCoreApplication::applicationVersion() + QLatin1Char('\n'));
    if (parser.isSet(options.phrases))
        return printPhrases(parser, options);
    for (const QCommandLineOption *option : options.phrasesOnly()) {
        if (parser.isSet(*option))
            return refuse(QStringLiteral("--%1 vale solo con --frasi").arg(option->names().constLast()));
    }
    if (!options.listWanted(parser))
        return refuse(QStringLiteral("per scrivere le permutazioni: vorteno --elenco PAROLA"));
    const QStringList words = parser.positionalArguments();
    if (words.size() != 1)
        return refuse(words.isEmpty() ? QStringLiteral("manca la parola: vorteno --elenco PAROLA")
                                      : QStringLiteral("una parola sola: vorteno --elenco PAROLA"));
    AcceptedText accepted = acceptText(words.first());
    if (accepted.refusal != AcceptedText::Refusal::None)
        return refuse(refusalMessage(accepted.refusal));
    if (const std::optional<char32_t> control = firstControlCharacter(words.first()))
        return refuse(QStringLiteral("la parola contiene il carattere di controllo %1").arg(codePoint(*control)));
    const bool onlyWords = parser.isSet(options.words);
    // A blank tile stands for 26 letters: 26 × 8! lines would be no list.
    const bool blanks = std::find(accepted.characters.begin(), accepted.characters.end(), u"?") != accepted.characters.end();
    if (!onlyWords && blanks)
        return refuse(QStringLiteral("? sta per una lettera solo con --parole"));
    if (!onlyWords && parser.isSet(options.dictionary))
        return refuse(QStringLiteral("--dizionario vale solo con --parole o --frasi"));
    if (!onlyWords && parser.isSet(options.verbose))
        return refuse(QStringLiteral("--verboso vale solo con --parole"));
    std::size_t shortest = accepted.characters.size();
    if (parser.isSet(options.shortest)) {
        bool isNumber = false;
        const int value = parser.value(options.shortest).toInt(&isNumber);
        if (!isNumber || value < 1 || value > int(AcceptedText::MaximumCharacters))
            return refuse(QStringLiteral("--minimo vuole un numero da 1 a 8, non '%1'").arg(parser.value(options.shortest)));
        shortest = std::min(shortest, std::size_t(value));
    }
    if (onlyWords)
        return printWords(accepted.characters, shortest, parser.value(options.dictionary), parser.isSet(options.verbose));
    return printPermutations(accepted.characters, shortest, !parser.isSet(options.duplicates));
}

} // namespace

struct CommandLine::Parsed
{
    Parsed(const QStringList &arguments, bool decoded)
        : options(parser)
        , decoded(decoded)
        , parsed(parser.parse(normalized(arguments, options.bundledLetters())))
    {
    }

    QCommandLineParser parser;
    const Options options;
    const bool decoded;
    const bool parsed;
};

namespace {

// UTF-8 on every system: Windows gives a program that asks for it (the
// manifest's active code page) its arguments in UTF-8 too.
std::pair<QStringList, bool> decoded(int argc, char *argv[])
{
    QStringList arguments;
    bool allDecoded = true;
    for (int i = 0; i < argc; ++i) {
        QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        arguments << decoder(QByteArrayView(argv[i]));
        allDecoded = allDecoded && !decoder.hasError();
    }
    return {arguments, allDecoded};
}

} // namespace

CommandLine::CommandLine(int argc, char *argv[])
{
    auto [arguments, allDecoded] = decoded(argc, argv);
    m_parsed = std::make_unique<Parsed>(arguments, allDecoded);
}

CommandLine::CommandLine(const QStringList &arguments)
    : m_parsed(std::make_unique<Parsed>(arguments, true))
{
}

CommandLine::~CommandLine() = default;

// Qt's own options are unknown to the parser, and whatever is wrong is the
// run's to report: only whether an option of ours is there matters here.
bool CommandLine::isWanted() const
{
    return m_parsed->options.anySet(m_parsed->parser);
}

int CommandLine::run(std::FILE *out, std::FILE *errors) const
{
    return Invocation(out, errors).execute(m_parsed->parser, m_parsed->parsed, m_parsed->options, m_parsed->decoded);
}
