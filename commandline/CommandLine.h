// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QStringList>

#include <cstdio>

// The program's command line. An option of its own (--elenco, --help, ...)
// chooses it; the program opens its window otherwise, and whatever Qt takes
// for itself there is Qt's, in whichever Qt runs. The command line prints
// the permutations of a word, its help or its version, and needs no display.
class CommandLine
{
public:
    enum ExitStatus { Success = 0, WriteFailed = 1, BadUsage = 2 };

    // Decided from the raw arguments, before any application object exists.
    static bool isWanted(int argc, char *argv[]);
    static bool isWanted(const QStringList &arguments);
    // Needs a QCoreApplication; returns the process's exit status. The
    // arguments are the raw bytes main() received (the window hands over
    // what Qt left of them, which it refuses); the output goes to out, the
    // messages to errors.
    static int run(int argc, char *argv[], std::FILE *out = stdout, std::FILE *errors = stderr);
};
