// SPDX-License-Identifier: GPL-3.0-or-later
#include "CommandLineStart.h"

#include "CommandLine.h"
#include "ItalianQtTexts.h"
#include "ProgramIdentity.h"

#include <QCoreApplication>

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
    const CommandLine commandLine(argc, argv);
    if (!commandLine.isWanted())
        return std::nullopt;
    if (beforeRun)
        beforeRun();
    return commandLine.run();
}
