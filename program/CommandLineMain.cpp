// SPDX-License-Identifier: GPL-3.0-or-later
#include "CommandLineStart.h"
#include "StandardDescriptors.h"
#include "WindowProgram.h"

// The program a terminal starts: Qt Core only, so that a script's every
// `vorteno --elenco` starts as fast as a Qt program can. Anything that is
// not its own goes to the window's program.
int main(int argc, char *argv[])
{
    reserveStandardDescriptors();
    if (const std::optional<int> status = runCommandLineIfWanted(argc, argv))
        return *status;
    return startWindowProgram(argc, argv);
}
