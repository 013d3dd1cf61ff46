// SPDX-License-Identifier: GPL-3.0-or-later
// The command line in this process, on any arguments: the raw bytes that
// main() receives, split at NUL bytes, UTF-8 or not. The same bytes are its
// standard input, which "-" reads a word a line.
#include "CommandLine.h"
#include "Require.h"

#include <QCoreApplication>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

constexpr std::size_t MaximumArguments = 8;

std::FILE *discardedErrors = nullptr;
std::FILE *input = nullptr;

std::vector<std::string> argumentsOf(const std::uint8_t *data, std::size_t size)
{
    std::vector<std::string> arguments{"vorteno"};
    if (size == 0)
        return arguments;
    const std::string bytes(reinterpret_cast<const char *>(data), size);
    for (std::size_t start = 0; arguments.size() <= MaximumArguments;) {
        const std::size_t end = bytes.find('\0', start);
        arguments.push_back(bytes.substr(start, end - start));
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
    return arguments;
}

// A fresh argv, ended by a null pointer as main()'s is, so that nothing
// the call does to it reaches the next input.
std::vector<char *> argvOf(std::vector<std::string> &arguments)
{
    std::vector<char *> argv;
    for (std::string &argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    return argv;
}

// A phrase search's time grows with its letters faster than a fuzzer can
// wait (twenty letters take seconds, and far longer under the sanitizers),
// with no output to stop it: an input that may ask for one is kept to
// twelve letters. Any argument that may be the option counts, so every
// spelling of it is held to that.
bool mayBeALongPhraseSearch(const std::vector<std::string> &arguments, const std::uint8_t *data, std::size_t size)
{
    constexpr std::size_t MostLetters = 12;
    bool mayBePhrases = false;
    for (std::size_t index = 1; index < arguments.size(); ++index) {
        const std::string &argument = arguments[index];
        if (argument.rfind("--f", 0) == 0
            || (argument.size() > 1 && argument[0] == '-' && argument[1] != '-'
                && argument.find('f') != std::string::npos))
            mayBePhrases = true;
    }
    // A line of the input is a phrase too: all of them count, as one.
    const auto letters = static_cast<std::size_t>(std::count_if(data, data + size, [](std::uint8_t value) {
        return value >= 0x80 || (value | 0x20) - 'a' < 26u;
    }));
    return mayBePhrases && letters > MostLetters;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    // The application lives as long as the process, as the program's does.
    static int argc = 1;
    static char name[] = "vorteno";
    static char *argv[] = {name, nullptr};
    static QCoreApplication *const application = new QCoreApplication(argc, argv);
    (void)application;
    QCoreApplication::setApplicationName(QStringLiteral("Vorteno"));
    QCoreApplication::setApplicationVersion(QStringLiteral("1.00"));

    discardedErrors = std::fopen("/dev/null", "w");
    require(discardedErrors != nullptr, "/dev/null cannot be opened");
    input = std::tmpfile();
    require(input != nullptr && ::dup2(fileno(input), 0) == 0, "no file for the standard input");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const std::vector<std::string> arguments = argumentsOf(data, size);
    if (mayBeALongPhraseSearch(arguments, data, size))
        return -1;
    // Read from its start by "-", a word a line, as a file would be.
    require(::ftruncate(0, 0) == 0 && ::pwrite(0, data, size, 0) == static_cast<ssize_t>(size) && ::lseek(0, 0, SEEK_SET) == 0,
            "the standard input cannot be written");

    std::vector<std::string> bytes = arguments;
    const CommandLine commandLine(static_cast<int>(bytes.size()), argvOf(bytes).data());
    const bool wanted = commandLine.isWanted();
    // Some answers, such as the phrases of a long text, run to millions of
    // lines: this reader takes the first 64 KiB, as `| head` would, and the
    // program must then stop with its write error.
    static char firstOutput[64 * 1024];
    std::FILE *output = fmemopen(firstOutput, sizeof firstOutput, "w");
    require(output != nullptr, "no stream over memory");
    const int status = commandLine.run(output, discardedErrors);
    std::fclose(output);

    require(status == CommandLine::Success || status == CommandLine::WriteFailed || status == CommandLine::BadUsage,
            "an exit status other than 0, 1 or 2");
    // No option of the command line's own: nothing for it to do but refuse.
    require(wanted || status == CommandLine::BadUsage, "a run without an option of its own did not refuse");
    return 0;
}
