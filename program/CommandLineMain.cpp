// SPDX-License-Identifier: GPL-3.0-or-later
#include "CommandLine.h"
#include "ItalianQtTexts.h"
#include "ProgramIdentity.h"
#include "StandardDescriptors.h"
#include "WindowProgram.h"

#include <QCoreApplication>

// The program a terminal starts: Qt Core only, so that a script's every
// `vorteno --elenco` starts as fast as a Qt program can. Anything that is
// not its own goes to the window's program.
int main(int argc, char *argv[])
{
    reserveStandardDescriptors();
    if (!CommandLine::isWanted(argc, argv))
        return startWindowProgram(argc, argv);
    QCoreApplication app(argc, argv);
    nameTheProgram();
    installItalianQtTexts();
    return CommandLine::run(argc, argv);
}
