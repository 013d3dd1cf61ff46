// SPDX-License-Identifier: GPL-3.0-or-later
#include "CommandLine.h"

#include "Permutations.h"

#include "AcceptedText.h"
#include "LineWriter.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFileInfo>
#include <QRegularExpression>

#include <csignal>
#include <cstdio>

namespace {

// The options of the command line, declared once for the choice and the run.
struct Options
{
    QCommandLineOption help{{"h", "help"}, QStringLiteral("Mostra questo aiuto.")};
    QCommandLineOption version{{"v", "version"}, QStringLiteral("Mostra la versione.")};
    QCommandLineOption list{{"e", "elenco"}, QStringLiteral(
        "Scrive le permutazioni della parola, una per riga, nell'ordine della finestra, senza doppioni.")};
    QCommandLineOption duplicates{{"d", "doppioni"}, QStringLiteral(
        "Con --elenco: scrive anche le parole ripetute.")};

    explicit Options(QCommandLineParser &parser)
    {
        // Qt's window options are words of one dash ("-platform"): read as
        // names, not as bundles of letters, they are reported as given.
        parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
        parser.addOptions({help, version, list, duplicates});
    }

    bool anySet(const QCommandLineParser &parser) const
    {
        return parser.isSet(help) || parser.isSet(version) || parser.isSet(list) || parser.isSet(duplicates);
    }
};

// Letters of this command line's short options, bundled after one dash
// ("-ed"), as separate options; no option of Qt's is made of them alone.
QStringList withBundlesSplit(const QStringList &arguments)
{
    static const QRegularExpression bundle(QStringLiteral("^-[hved]{2,}$"));
    QStringList split;
    bool optionsEnded = false;
    for (const QString &argument : arguments) {
        if (optionsEnded || !bundle.match(argument).hasMatch()) {
            optionsEnded = optionsEnded || argument == QLatin1String("--");
            split << argument;
            continue;
        }
        for (const QChar letter : argument.mid(1))
            split << QLatin1Char('-') + letter;
    }
    return split;
}

void complain(const QString &message)
{
    LineWriter errors(stderr);
    errors.writeText(message + QLatin1Char('\n'));
    errors.finish();
}

int refuse(const QString &message)
{
    complain(message);
    return CommandLine::BadUsage;
}

int finishOutput(LineWriter &out, bool written)
{
    if (written && out.finish())
        return CommandLine::Success;
    complain(QStringLiteral("vorteno: impossibile scrivere: ") + out.error());
    return CommandLine::WriteFailed;
}

int print(const QString &text)
{
    LineWriter out(stdout);
    return finishOutput(out, out.writeText(text));
}

int printPermutations(std::vector<std::u16string> characters, bool excludeDuplicates)
{
    RunState run;
    runPermutations(run, std::move(characters), {[excludeDuplicates] { return excludeDuplicates; }, [] { return true; }});

    LineWriter out(stdout);
    bool written = true;
    run.rsWords->forEachWord([&](std::u16string_view word) { written = written && out.writeLine(word); });
    return finishOutput(out, written);
}

// The parser names the program as it was started, path and all; the help
// shows the name to type.
QString helpText(const QCommandLineParser &parser)
{
    const QString started = QCoreApplication::arguments().value(0);
    QString text = parser.helpText();
    if (const qsizetype at = text.indexOf(started); at >= 0 && !started.isEmpty())
        text.replace(at, started.size(), QFileInfo(started).completeBaseName());
    return text;
}

} // namespace

bool CommandLine::isWanted(int argc, char *argv[])
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    return isWanted(arguments);
}

bool CommandLine::isWanted(const QStringList &arguments)
{
    QCommandLineParser parser;
    const Options options(parser);
    // Only whether an option of ours is there matters: Qt's own are unknown
    // here, and errors are the run's to report.
    parser.parse(withBundlesSplit(arguments));
    return options.anySet(parser);
}

int CommandLine::run(const QStringList &arguments)
{
#ifdef SIGPIPE
    // A reader that goes away is a write error to report, not a silent death.
    std::signal(SIGPIPE, SIG_IGN);
#endif
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Elenca le permutazioni di una parola di fino a otto caratteri.\n"
        "Senza opzioni apre la finestra."));
    const Options options(parser);
    parser.addPositionalArgument(QStringLiteral("parola"), QStringLiteral(
        "Fino a otto caratteri, contati come nella finestra."), QStringLiteral("[parola]"));

    if (!parser.parse(withBundlesSplit(arguments)))
        return refuse(parser.errorText());
    if (parser.isSet(options.help))
        return print(helpText(parser));
    if (parser.isSet(options.version))
        return print(QCoreApplication::applicationName() + QLatin1Char(' ')
                     + QCoreApplication::applicationVersion() + QLatin1Char('\n'));
    if (!parser.isSet(options.list))
        return refuse(QStringLiteral("Per scrivere le permutazioni: vorteno --elenco PAROLA"));
    const QStringList words = parser.positionalArguments();
    if (words.size() != 1)
        return refuse(words.isEmpty() ? QStringLiteral("Manca la parola: vorteno --elenco PAROLA")
                                      : QStringLiteral("Una parola sola: vorteno --elenco PAROLA"));
    AcceptedText accepted = acceptText(words.first());
    if (accepted.refusal != AcceptedText::Refusal::None)
        return refuse(refusalMessage(accepted.refusal));
    return printPermutations(std::move(accepted.characters), !parser.isSet(options.duplicates));
}
