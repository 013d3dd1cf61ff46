// SPDX-License-Identifier: GPL-3.0-or-later
#include "CommandLine.h"

#include "Permutations.h"

#include "AcceptedText.h"
#include "DictionaryFile.h"
#include "InputLines.h"
#include "LineWriter.h"
#include "PhraseLines.h"
#include "ShorterArrangements.h"
#include "SystemErrorText.h"
#include "WordListRegistry.h"
#include "WordPattern.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QStringDecoder>

#include <algorithm>
#include <array>
#include <climits>
#include <cerrno>
#include <csignal>
#include <functional>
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
    QCommandLineOption language{QStringList{"lingua"}, QStringLiteral(
        "Con --parole o --frasi: il dizionario registrato nel sistema con quel nome o di quella lingua "
        "(italian, american-english, french, ...)."),
        QStringLiteral("NOME")};
    QCommandLineOption registered{QStringList{"lingue"}, QStringLiteral(
        "Elenca i dizionari registrati nel sistema, uno per riga: il nome per --lingua, la lingua e il numero "
        "di voci, separati da una tabulazione.")};
    QCommandLineOption pattern{QStringList{"schema"}, QStringLiteral(
        "Con --elenco o --parole: solo le permutazioni che hanno al loro posto i caratteri del MODELLO, "
        "lungo quanto la parola; ? sta per un carattere qualsiasi (vorteno -p --schema '?A?\?' ROMA: ramo)."),
        QStringLiteral("MODELLO")};
    QCommandLineOption verbose{QStringList{"verboso"}, QStringLiteral(
        "Con --parole: dice sull'errore standard quante voci ha il dizionario e quante righe ha saltato, e perché.")};
    QCommandLineOption shortest{{"m", "minimo"}, QStringLiteral(
        "Aggiunge le permutazioni di N caratteri e più, dalla parola intera in giù "
        "(vorteno -p -m 3 ROMA: anche ora, amo, ...). Con --frasi: solo parole di N lettere e più."),
        QStringLiteral("N")};

    std::array<const QCommandLineOption *, 15> all() const
    {
        return {&help, &version, &list, &duplicates, &words, &phrases, &mostWords, &mustHold, &mostPhrases,
                &dictionary, &language, &registered, &verbose, &shortest, &pattern};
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
            "Fino a otto caratteri, contati come nella finestra; anche --elenco=PAROLA. Più parole, "
            "o - per leggerne una per riga dall'input standard: ogni riga scritta comincia con la sua "
            "parola e una tabulazione. Una parola non valida è detta con il suo numero "
            "sull'errore standard, le altre hanno risposta, e lo stato d'uscita è 2."));
        parser.addPositionalArgument(QStringLiteral("FRASE"), QStringLiteral(
            "Con --frasi: fino a 24 lettere; più argomenti sono una frase sola; - legge una frase per riga "
            "dall'input standard, e ogni riga scritta comincia con la sua frase e una tabulazione."));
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
        return parser.isSet(list) || parser.isSet(words) || parser.isSet(shortest) || parser.isSet(pattern);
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
                          "       vorteno -e [-d] [-m N | --schema MODELLO] PAROLA... | -\n"
                          "       vorteno -p [-m N | --schema MODELLO] [--dizionario FILE | --lingua NOME] [--verboso] PAROLA... | -\n"
                          "       vorteno -f [-l N] [-m N] [-c PAROLA] [-n N] [--dizionario FILE | --lingua NOME] FRASE | -\n"
                          "       vorteno --lingue\n"
                          "       vorteno -h | -v\n")
        + text;
}

// "1 carattere", "4 caratteri"
QString characterCount(std::size_t count)
{
    return count == 1 ? QStringLiteral("1 carattere") : QStringLiteral("%1 caratteri").arg(count);
}

// The words a run answers: its arguments, or standard input's lines (-).
class AskedWords
{
public:
    struct Word
    {
        QString text;
        QString where; // "riga 3", "parola 2"
        QString problem; // a line that is no text at all
    };

    AskedWords(const QStringList &arguments, bool fromInput, LineWriter &out)
        : m_arguments(arguments)
        , m_fromInput(fromInput)
        , m_input([&out] { return out.flush(); })
    {
    }

    // Several, or from the input: each answer says which word it answers.
    bool several() const { return m_fromInput || m_arguments.size() > 1; }

    std::optional<Word> next()
    {
        if (!m_fromInput) {
            if (m_next == m_arguments.size())
                return std::nullopt;
            ++m_next;
            return Word{m_arguments[m_next - 1], QStringLiteral("parola %1").arg(m_next), {}};
        }
        const std::optional<InputLines::Line> line = m_input.next();
        if (!line)
            return std::nullopt;
        Word word;
        word.where = QStringLiteral("riga %1").arg(line->number);
        QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        word.text = decoder(line->bytes);
        if (line->tooLong)
            word.problem = QStringLiteral("la riga è più lunga di %1 byte").arg(InputLines::LongestLine);
        else if (decoder.hasError())
            word.problem = QStringLiteral("la riga non è testo UTF-8 valido");
        return word;
    }

    // Why the input could not be read to its end; empty when it was.
    QString inputFailure() const
    {
        return m_input.errorCode() == 0 ? QString()
                                        : QStringLiteral("impossibile leggere l'input standard: ") + systemErrorText(m_input.errorCode());
    }

private:
    const QStringList m_arguments;
    const bool m_fromInput;
    qsizetype m_next = 0;
    InputLines m_input;
};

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
    // What -e and -p answer for each word.
    struct WordRun
    {
        bool onlyWords = false;
        std::size_t shortest = 0; // 0: the word's length
        bool excludeDuplicates = true;
        std::optional<WordPattern> pattern;
        std::unique_ptr<DictionaryFile> dictionary;
    };

    int refuse(const QString &message);
    int print(const QString &text);
    int printWords(const QCommandLineParser &parser, const Options &options);
    QString checkWord(const QString &word, const WordRun &run, std::vector<std::u16string> *characters) const;
    bool writePermutations(LineWriter &out, const std::vector<std::u16string> &characters, const WordRun &run,
                           std::u16string_view prefix);
    bool writeDictionaryWords(LineWriter &out, const std::vector<std::u16string> &characters, const WordRun &run,
                              std::u16string_view prefix);
    // What -p asks of the dictionary for a word: "?" a blank, and words
    // down to --minimo's length.
    static Dictionary::Query queryOf(const std::vector<std::u16string> &characters, const WordRun &run)
    {
        return {characters, run.shortest, true};
    }
    int printPhrases(const QCommandLineParser &parser, const Options &options);
    int printRegistered();
    std::unique_ptr<DictionaryFile> openDictionary(const QCommandLineParser &parser, const Options &options,
                                                   DictionaryFile::Index index, Dictionary::Kept kept = {});
    static std::optional<QString> dictionaryPath(const QCommandLineParser &parser, const Options &options,
                                                 QString *failure);
    int finishOutput(LineWriter &out, bool written);
    int finishAnswers(LineWriter &out, bool written, const AskedWords &asked, bool anyRefused);
    int answerEach(LineWriter &out, AskedWords &asked, const std::function<QString(const QString &)> &check,
                   const std::function<bool(const QString &)> &answer);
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

// Each word asked, checked, then answered while the output takes it; a
// refused one is told by its number, and the others still answered.
int Invocation::answerEach(LineWriter &out, AskedWords &asked, const std::function<QString(const QString &)> &check,
                           const std::function<bool(const QString &)> &answer)
{
    bool written = true;
    bool anyRefused = false;
    while (written) {
        const std::optional<AskedWords::Word> word = asked.next();
        if (!word)
            break;
        const QString refusal = word->problem.isEmpty() ? check(word->text) : word->problem;
        if (!refusal.isEmpty()) {
            complain(word->where + QStringLiteral(": ") + refusal);
            anyRefused = true;
            continue;
        }
        written = answer(word->text);
    }
    return finishAnswers(out, written, asked, anyRefused);
}

// A word refused, or an input that could not be read, is told at once and
// said again by the status at the end; a write that failed says more.
int Invocation::finishAnswers(LineWriter &out, bool written, const AskedWords &asked, bool anyRefused)
{
    const int status = finishOutput(out, written);
    if (status != CommandLine::Success)
        return status;
    const QString failure = asked.inputFailure();
    if (!failure.isEmpty())
        complain(failure);
    return anyRefused || !failure.isEmpty() ? CommandLine::BadUsage : CommandLine::Success;
}

int Invocation::print(const QString &text)
{
    LineWriter out(m_out);
    return finishOutput(out, out.writeText(text));
}

std::unique_ptr<DictionaryFile> Invocation::openDictionary(const QCommandLineParser &parser, const Options &options,
                                                           DictionaryFile::Index index, Dictionary::Kept kept)
{
    QString failure;
    std::unique_ptr<DictionaryFile> dictionary;
    if (parser.isSet(options.language)) {
        const WordListRegistry registry;
        if (const RegisteredList *list = registry.find(parser.value(options.language), &failure))
            dictionary = DictionaryFile::open(*list, &failure, index, kept);
    } else {
        dictionary = DictionaryFile::open(parser.value(options.dictionary), &failure, index, kept);
    }
    if (!dictionary)
        complain(failure);
    return dictionary;
}

// The list's path, that of --dizionario or of --lingua's registered list;
// empty for the system's; nothing, and why, for a name no list has.
std::optional<QString> Invocation::dictionaryPath(const QCommandLineParser &parser, const Options &options,
                                                  QString *failure)
{
    if (!parser.isSet(options.language))
        return parser.value(options.dictionary);
    const WordListRegistry registry;
    const RegisteredList *list = registry.find(parser.value(options.language), failure);
    if (!list)
        return std::nullopt;
    return list->path;
}

// Why the word cannot be answered, or nothing and its characters.
QString Invocation::checkWord(const QString &word, const WordRun &run, std::vector<std::u16string> *characters) const
{
    AcceptedText accepted = acceptText(word);
    if (accepted.refusal != AcceptedText::Refusal::None)
        return refusalMessage(accepted.refusal);
    if (const std::optional<char32_t> control = firstControlCharacter(word))
        return QStringLiteral("la parola contiene il carattere di controllo %1").arg(codePoint(*control));
    // A blank tile stands for 26 letters: 26 × 8! lines would be no list.
    const bool blanks = std::find(accepted.characters.begin(), accepted.characters.end(), u"?") != accepted.characters.end();
    if (!run.onlyWords && blanks)
        return QStringLiteral("? sta per una lettera solo con --parole");
    if (run.pattern && run.pattern->length() != accepted.characters.size())
        return QStringLiteral("lo schema ha %1, la parola %2")
            .arg(characterCount(run.pattern->length()))
            .arg(accepted.characters.size());
    *characters = std::move(accepted.characters);
    return {};
}

// The whole word's as the window lists them, then the shorter ones.
bool Invocation::writePermutations(LineWriter &out, const std::vector<std::u16string> &characters, const WordRun &run,
                                   std::u16string_view prefix)
{
    const bool excludeDuplicates = run.excludeDuplicates;
    RunState permutations;
    runPermutations(permutations, characters, {[excludeDuplicates] { return excludeDuplicates; }, [] { return true; }});

    bool written = true;
    std::u16string line;
    const auto write = [&](std::u16string_view word) {
        if (!written || (run.pattern && !run.pattern->fits(word)))
            return;
        line.assign(prefix);
        line.append(word);
        written = out.writeLine(line);
    };
    permutations.store()->forEachWord(write);
    const std::size_t shortest = run.shortest == 0 ? characters.size() : std::min(run.shortest, characters.size());
    for (std::size_t length = characters.size() - 1; length >= shortest && length > 0 && written; --length)
        forEachShorterArrangement(characters, length, excludeDuplicates, write);
    return written;
}

bool Invocation::writeDictionaryWords(LineWriter &out, const std::vector<std::u16string> &characters,
                                      const WordRun &run, std::u16string_view prefix)
{
    const auto words = run.dictionary->dictionary().wordsAmong(queryOf(characters, run));
    bool written = true;
    std::u16string line;
    for (const Dictionary::Word &word : words) {
        for (const Dictionary::Spelling &spelling : word.spellings) {
            if (!written || (run.pattern && !run.pattern->fits(spelling.text)))
                continue;
            line.assign(prefix);
            line.append(spelling.text);
            written = out.writeLine(line);
        }
    }
    return written;
}

int Invocation::printWords(const QCommandLineParser &parser, const Options &options)
{
    const QStringList words = parser.positionalArguments();
    if (words.isEmpty())
        return refuse(QStringLiteral("manca la parola: vorteno --elenco PAROLA"));
    const bool fromInput = words == QStringList{QStringLiteral("-")};
    if (!fromInput && words.contains(QStringLiteral("-")))
        return refuse(QStringLiteral("- legge le parole dall'input standard, e va da solo"));
    WordRun run;
    run.onlyWords = parser.isSet(options.words);
    run.excludeDuplicates = !parser.isSet(options.duplicates);
    if (!run.onlyWords && (parser.isSet(options.dictionary) || parser.isSet(options.language)))
        return refuse(QStringLiteral("--%1 vale solo con --parole o --frasi")
                          .arg(parser.isSet(options.dictionary) ? QStringLiteral("dizionario") : QStringLiteral("lingua")));
    if (parser.isSet(options.dictionary) && parser.isSet(options.language))
        return refuse(QStringLiteral("--dizionario e --lingua non vanno insieme"));
    if (!run.onlyWords && parser.isSet(options.verbose))
        return refuse(QStringLiteral("--verboso vale solo con --parole"));
    if (parser.isSet(options.shortest)) {
        bool isNumber = false;
        const int value = parser.value(options.shortest).toInt(&isNumber);
        if (!isNumber || value < 1 || value > int(AcceptedText::MaximumCharacters))
            return refuse(QStringLiteral("--minimo vuole un numero da 1 a 8, non '%1'").arg(parser.value(options.shortest)));
        run.shortest = std::size_t(value);
    }
    if (parser.isSet(options.pattern)) {
        if (parser.isSet(options.shortest))
            return refuse(QStringLiteral("--schema non va con --minimo: lo schema è lungo quanto la parola"));
        const QString text = parser.value(options.pattern);
        const AcceptedText accepted = acceptText(text);
        if (accepted.refusal == AcceptedText::Refusal::Empty)
            return refuse(QStringLiteral("lo schema è vuoto"));
        if (accepted.refusal == AcceptedText::Refusal::TooLong)
            return refuse(QStringLiteral("lo schema ha più di otto caratteri"));
        if (const std::optional<char32_t> control = firstControlCharacter(text))
            return refuse(QStringLiteral("lo schema contiene il carattere di controllo %1").arg(codePoint(*control)));
        run.pattern.emplace(accepted.characters);
    }
    // One word: refused before anything is opened or written, as a misuse.
    std::vector<std::u16string> characters;
    if (!fromInput && words.size() == 1) {
        const QString refusal = checkWord(words.first(), run, &characters);
        if (!refusal.isEmpty())
            return refuse(refusal);
    }
    if (run.onlyWords) {
        const bool several = fromInput || words.size() > 1;
        // One word: only the entries it can spell are kept.
        run.dictionary = several ? openDictionary(parser, options, DictionaryFile::Index::ManyWords)
                                 : openDictionary(parser, options, DictionaryFile::Index::Words,
                                                  Dictionary::keptFor(queryOf(characters, run)));
        if (!run.dictionary)
            return CommandLine::BadUsage;
        const Dictionary::SkippedLines &skipped = run.dictionary->dictionary().skipped();
        if (parser.isSet(options.verbose)) {
            complain(QStringLiteral("%1; righe saltate: %2 non decodificabili, %3 con caratteri di controllo, %4 più lunghe di %5 byte")
                         .arg(run.dictionary->description())
                         .arg(skipped.notUtf8)
                         .arg(skipped.withControlCharacters)
                         .arg(skipped.tooLong)
                         .arg(Dictionary::LongestLine));
        } else if (skipped.total() > 0) {
            complain(run.dictionary->description() + QStringLiteral(" (il perché con --verboso)"));
        }
    }
    LineWriter out(m_out);
    AskedWords asked(words, fromInput, out);
    return answerEach(
        out, asked, [&](const QString &word) { return checkWord(word, run, &characters); },
        [&](const QString &word) {
            const std::u16string prefix = asked.several() ? word.toStdU16String() + u'\t' : std::u16string();
            return run.onlyWords ? writeDictionaryWords(out, characters, run, prefix)
                                 : writePermutations(out, characters, run, prefix);
        });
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

// Why the phrase cannot be searched, or nothing and its letters.
QString checkPhrase(const QString &text, PhraseText *read)
{
    if (const std::optional<char32_t> control = firstControlCharacter(text))
        return QStringLiteral("la frase contiene il carattere di controllo %1").arg(codePoint(*control));
    *read = readPhraseText(text);
    return phraseRefusal(*read, QStringLiteral("la frase"));
}

int Invocation::printPhrases(const QCommandLineParser &parser, const Options &options)
{
    if (parser.isSet(options.list) || parser.isSet(options.words) || parser.isSet(options.duplicates))
        return refuse(QStringLiteral("--frasi non va con --elenco, --parole o --doppioni"));
    if (parser.isSet(options.pattern))
        return refuse(QStringLiteral("--schema vale solo con --elenco o --parole"));
    if (parser.isSet(options.dictionary) && parser.isSet(options.language))
        return refuse(QStringLiteral("--dizionario e --lingua non vanno insieme"));
    const bool fromInput = parser.positionalArguments() == QStringList{QStringLiteral("-")};
    // "vorteno -f Fratelli d'Italia" as one phrase: its blanks do not count.
    const QString text = parser.positionalArguments().join(QLatin1Char(' '));
    PhraseText read;
    if (!fromInput) {
        if (parser.positionalArguments().isEmpty())
            return refuse(QStringLiteral("manca la frase: vorteno --frasi FRASE"));
        const QString refusal = checkPhrase(text, &read);
        if (!refusal.isEmpty())
            return refuse(refusal);
    }
    PhraseQuery query;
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
    if (!fromInput) {
        // One phrase reads the list once, in pieces, as it comes.
        QString failure;
        std::optional<QString> path = dictionaryPath(parser, options, &failure);
        query.letters = read.letters;
        std::optional<PhraseSearch> search(std::in_place, query);
        if (!path || !DictionaryFile::readInPieces(*path, &failure,
                                                   {[&](std::string_view lines) { search->addLines(lines); },
                                                    [&] { search.emplace(query); }})) {
            complain(failure);
            return CommandLine::BadUsage;
        }
        LineWriter out(m_out);
        return finishOutput(out, writePhrases(*search, out));
    }
    // Many read it once, and keep it.
    const std::unique_ptr<DictionaryFile> dictionary = openDictionary(parser, options, DictionaryFile::Index::None);
    if (!dictionary)
        return CommandLine::BadUsage;
    LineWriter out(m_out);
    AskedWords asked({}, true, out);
    return answerEach(
        out, asked, [&](const QString &phrase) { return checkPhrase(phrase, &read); },
        [&](const QString &phrase) {
            PhraseQuery lineQuery = query;
            lineQuery.letters = read.letters;
            PhraseSearch search(dictionary->text(), std::move(lineQuery));
            return writePhrases(search, out, phrase.toStdU16String() + u'\t');
        });
}

// "italian<TAB>italiano (Italian)<TAB>116758", or why the list cannot be
// used in place of its count.
int Invocation::printRegistered()
{
    const WordListRegistry registry;
    LineWriter out(m_out);
    bool written = true;
    for (const RegisteredList &list : registry.lists()) {
        QString entries;
        QString failure;
        if (!list.usable())
            failure = list.problem;
        else if (const std::unique_ptr<DictionaryFile> file = DictionaryFile::open(list, &failure))
            entries = QString::number(file->dictionary().entryCount());
        if (entries.isEmpty())
            entries = QStringLiteral("non si può usare: ") + failure;
        const QString name = list.hashName.isEmpty() ? list.package : list.hashName;
        written = written && out.writeText(name + QLatin1Char('\t') + list.language + QLatin1Char('\t') + entries + QLatin1Char('\n'));
    }
    return finishOutput(out, written);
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
    if (parser.isSet(options.registered)) {
        const auto options_ = options.all();
        const bool alone = parser.positionalArguments().isEmpty()
            && std::none_of(options_.begin(), options_.end(), [&](const QCommandLineOption *option) {
                   return option != &options.registered && parser.isSet(*option);
               });
        if (!alone)
            return refuse(QStringLiteral("--lingue va da solo"));
        return printRegistered();
    }
    if (parser.isSet(options.phrases))
        return printPhrases(parser, options);
    for (const QCommandLineOption *option : options.phrasesOnly()) {
        if (parser.isSet(*option))
            return refuse(QStringLiteral("--%1 vale solo con --frasi").arg(option->names().constLast()));
    }
    if (!options.listWanted(parser))
        return refuse(QStringLiteral("per scrivere le permutazioni: vorteno --elenco PAROLA"));
    return printWords(parser, options);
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

CommandLine::CommandLine(CommandLine &&) noexcept = default;
CommandLine &CommandLine::operator=(CommandLine &&) noexcept = default;
CommandLine::~CommandLine() = default;

// Qt's own options are unknown to the parser, and whatever is wrong is the
// run's to report: only whether an option of ours is there matters here.
bool CommandLine::isWanted() const
{
    return m_parsed->options.anySet(m_parsed->parser);
}

bool CommandLine::printsQtTexts() const
{
    return !m_parsed->parsed || m_parsed->parser.isSet(m_parsed->options.help);
}

int CommandLine::run(std::FILE *out, std::FILE *errors) const
{
    return Invocation(out, errors).execute(m_parsed->parser, m_parsed->parsed, m_parsed->options, m_parsed->decoded);
}
