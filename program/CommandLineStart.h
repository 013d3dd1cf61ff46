// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "CommandLine.h"

#include <functional>
#include <optional>

// Runs the command line where the arguments ask for it, in either program:
// under a QCoreApplication named as the program, on the arguments decoded
// and parsed once for both the choice and the run, and once more, after
// Qt's texts in Italian are loaded, where the run prints one of them.
// Returns the run's exit status; empty where the arguments do not ask for
// it, and the application is gone again by then. beforeRun is called once
// the command line is chosen, before it writes anything.
std::optional<int> runCommandLineIfWanted(int &argc, char *argv[], const std::function<void()> &beforeRun = {});

// The command line of the program's own arguments, under its application
// object: what Windows passed as text, or elsewhere the bytes main() got (or
// what Qt left of them).
CommandLine programCommandLine(int argc, char *argv[]);
