// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QStringList>

// The program's command line. Without arguments, or with only Qt's own
// window options, the program opens its window; anything else is for the
// terminal, where it prints the permutations of a word, its help or its
// version, and needs no display.
class CommandLine
{
public:
    enum ExitStatus { Success = 0, WriteFailed = 1, BadUsage = 2 };

    // Decided from the raw arguments, before any application object exists.
    static bool isWanted(int argc, char *argv[]);
    // Needs a QCoreApplication; returns the process's exit status.
    static int run(const QStringList &arguments);
};
