// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QStringList>

#include <cstdio>
#include <memory>

// The program's command line. An option of its own (--elenco, --help, ...)
// chooses it; the program opens its window otherwise, and whatever Qt takes
// for itself there is Qt's, in whichever Qt runs. The command line prints
// the permutations of a word, its help or its version, and needs no display.
class CommandLine
{
public:
    enum ExitStatus { Success = 0, WriteFailed = 1, BadUsage = 2 };

    // The raw bytes main() received (the window hands over what Qt left of
    // them), decoded and parsed once, before any application object exists.
    CommandLine(int argc, char *argv[]);
    // Arguments already decoded, the program's name first.
    explicit CommandLine(const QStringList &arguments);
    CommandLine(CommandLine &&) noexcept;
    CommandLine &operator=(CommandLine &&) noexcept;
    ~CommandLine();

    // Whether an option of its own is there.
    bool isWanted() const;
    // Whether what run() prints holds texts of Qt's own (a mistake in the
    // options, the help), which Qt words in the language installed when the
    // arguments were parsed.
    bool printsQtTexts() const;
    // Needs a QCoreApplication; returns the process's exit status. The
    // output goes to out, the messages to errors.
    int run(std::FILE *out = stdout, std::FILE *errors = stderr) const;

private:
    struct Parsed;
    std::unique_ptr<Parsed> m_parsed;
};
