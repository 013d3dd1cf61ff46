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
    // The application first: Qt's parser words some of its errors as it
    // parses, in the language installed by then.
    QCoreApplication app(argc, argv);
    nameTheProgram();
    installItalianQtTexts();
    const CommandLine commandLine = programCommandLine(argc, argv);
    if (!commandLine.isWanted())
        return std::nullopt;
    if (beforeRun)
        beforeRun();
    return commandLine.run();
}
