// SPDX-License-Identifier: GPL-3.0-or-later
#include "CommandLine.h"
#include "CommandLineStart.h"
#include "Form1.h"
#include "ItalianQtTexts.h"
#include "ProgramIdentity.h"
#include "StandardDescriptors.h"
#include "WindowPlatform.h"

#include <QApplication>
#include <QScreen>

#include <cstdio>
#include <functional>
#include <optional>

#ifdef Q_OS_WIN
#include <io.h>
#include <windows.h>
#endif

namespace {

#ifdef Q_OS_WIN
// A GUI program has no console of its own: print into the one it was
// started from, unless its output already goes to a file or a pipe.
void useParentConsole()
{
    if (!AttachConsole(ATTACH_PARENT_PROCESS))
        return;
    if (_get_osfhandle(_fileno(stdout)) < 0)
        std::freopen("CONOUT$", "w", stdout);
    if (_get_osfhandle(_fileno(stderr)) < 0)
        std::freopen("CONOUT$", "w", stderr);
}
#endif

} // namespace

int main(int argc, char *argv[])
{
    reserveStandardDescriptors();
    // Started for the terminal's work all the same (vorteno.exe --elenco
    // from a shortcut): that needs no display, so no QApplication.
#ifdef Q_OS_WIN
    const std::function<void()> beforeRun = useParentConsole;
#else
    const std::function<void()> beforeRun;
#endif
    if (const std::optional<int> status = runCommandLineIfWanted(argc, argv, beforeRun))
        return *status;

    if (const QString missing = missingScreen(argc, argv); !missing.isEmpty()) {
        std::fprintf(stderr, "vorteno: %s\n", qPrintable(missing));
        return 1;
    }
    std::optional<FatalStartAsFailure> fatalStart(std::in_place);
    QApplication app(argc, argv);
    fatalStart.reset();
    nameTheProgram();
    installItalianQtTexts();
    // Qt has taken its own options out: anything left is no window's, and
    // the command line says what is wrong with it.
    if (argc > 1) {
#ifdef Q_OS_WIN
        useParentConsole();
#endif
        return programCommandLine(argc, argv).run();
    }
    QGuiApplication::setDesktopFileName(QStringLiteral("vorteno"));

    Form1 window;
    window.move(window.screen()->availableGeometry().center() - window.rect().center());
    window.show();
    return app.exec();
}
