// SPDX-License-Identifier: GPL-3.0-or-later
#include "CommandLine.h"

#include "Permutations.h"

#include "AcceptedText.h"
#include "LineWriter.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFileInfo>

#include <csignal>
#include <cstdio>

namespace {

// What QGuiApplication and QApplication take for themselves, with or
// without a value: the window keeps honouring them.
bool isWindowOption(const QString &argument, bool *takesValue)
{
    static const QStringList withValue{
        "platform", "platformpluginpath", "platformtheme", "plugin", "qwindowgeometry", "qwindowicon",
        "qwindowtitle", "session", "display", "geometry", "style", "stylesheet"};
    static const QStringList alone{"reverse", "widgetcount", "nograb", "dograb", "sync"};
    static const QStringList withAttachedValue{"qmljsdebugger", "style", "stylesheet"};
    if (!argument.startsWith(QLatin1Char('-')))
        return false;
    QString name = argument.mid(argument.startsWith(QLatin1String("--")) ? 2 : 1);
    *takesValue = false;
    if (const qsizetype equals = name.indexOf(QLatin1Char('=')); equals >= 0)
        return withAttachedValue.contains(name.left(equals));
    *takesValue = withValue.contains(name);
    return *takesValue || alone.contains(name);
}

// The arguments after the program's name that are not the window's.
QStringList withoutWindowOptions(const QStringList &arguments)
{
    QStringList rest;
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        bool takesValue = false;
        if (isWindowOption(arguments[i], &takesValue))
            i += takesValue ? 1 : 0;
        else
            rest << arguments[i];
    }
    return rest;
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
    run.strWord = std::move(characters);
    run.bytUsed.assign(run.strWord.size(), 0);
    run.rsWords = std::make_unique<WordStore>();
    Permutations permutations(run, {[excludeDuplicates] { return excludeDuplicates; }, [] { return true; }});
    permutations.run();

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
    return !withoutWindowOptions(arguments).isEmpty();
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
    const QCommandLineOption help({"h", "help"}, QStringLiteral("Mostra questo aiuto."));
    const QCommandLineOption version({"v", "version"}, QStringLiteral("Mostra la versione."));
    const QCommandLineOption list({"e", "elenco"}, QStringLiteral(
        "Scrive le permutazioni della parola, una per riga, nell'ordine della finestra, senza doppioni."));
    const QCommandLineOption duplicates({"d", "doppioni"}, QStringLiteral(
        "Con --elenco: scrive anche le parole ripetute."));
    parser.addOptions({help, version, list, duplicates});
    parser.addPositionalArgument(QStringLiteral("parola"), QStringLiteral(
        "Fino a otto caratteri, contati come nella finestra."), QStringLiteral("[parola]"));

    QStringList parsed = withoutWindowOptions(arguments);
    parsed.prepend(arguments.value(0, QStringLiteral("vorteno")));
    if (!parser.parse(parsed))
        return refuse(parser.errorText());
    if (parser.isSet(help))
        return print(helpText(parser));
    if (parser.isSet(version))
        return print(QCoreApplication::applicationName() + QLatin1Char(' ')
                     + QCoreApplication::applicationVersion() + QLatin1Char('\n'));
    if (!parser.isSet(list))
        return refuse(QStringLiteral("Per scrivere le permutazioni: vorteno --elenco PAROLA"));
    const QStringList words = parser.positionalArguments();
    if (words.size() != 1)
        return refuse(words.isEmpty() ? QStringLiteral("Manca la parola: vorteno --elenco PAROLA")
                                      : QStringLiteral("Una parola sola: vorteno --elenco PAROLA"));
    AcceptedText accepted = acceptText(words.first());
    if (accepted.refusal != AcceptedText::Refusal::None)
        return refuse(refusalMessage(accepted.refusal));
    return printPermutations(std::move(accepted.characters), !parser.isSet(duplicates));
}
