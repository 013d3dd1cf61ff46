// SPDX-License-Identifier: GPL-3.0-or-later
#include "CommandLineStart.h"

#include "CommandLine.h"
#include "ItalianQtTexts.h"
#include "ProgramIdentity.h"

#include <QCoreApplication>

CommandLine programCommandLine(int argc, char *argv[])
{
#ifdef Q_OS_WIN
    // The narrow argv is in the code page the system gives the program,
    // UTF-8 only where it honours the manifest: Qt reads the wide command
    // line instead, and drops from it what Qt took out of argv.
    Q_UNUSED(argc);
    Q_UNUSED(argv);
    return CommandLine(QCoreApplication::arguments());
#else
    return CommandLine(argc, argv);
#endif
}

std::optional<int> runCommandLineIfWanted(int &argc, char *argv[], const std::function<void()> &beforeRun)
{
    // No argument is no option: the window, with nothing made first.
    if (argc <= 1)
        return std::nullopt;
    QCoreApplication app(argc, argv);
    nameTheProgram();
    CommandLine commandLine = programCommandLine(argc, argv);
    if (!commandLine.isWanted())
        return std::nullopt;
    // Qt's texts in Italian only where one of them is printed: loading them
    // costs a run more than many a search. Qt's parser words its errors as
    // it parses, so the arguments are parsed again once they are there.
    if (commandLine.printsQtTexts()) {
        installItalianQtTexts();
        commandLine = programCommandLine(argc, argv);
    }
    if (beforeRun)
        beforeRun();
    return commandLine.run();
}
