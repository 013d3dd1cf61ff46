// SPDX-License-Identifier: GPL-3.0-or-later
#include "WindowPlatform.h"

#include <QtGlobal>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

QtMessageHandler previousHandler = nullptr;

void endOnFatal(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (type != QtFatalMsg) {
        previousHandler(type, context, message);
        return;
    }
    std::fprintf(stderr, "vorteno: impossibile aprire la finestra\n%s\n", qPrintable(message));
    std::fflush(stderr);
    std::_Exit(1);
}

bool asksForAPlatform(int argc, char *argv[])
{
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "-platform") == 0 || std::strcmp(argv[i], "--platform") == 0)
            return true;
    }
    return !qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM");
}

} // namespace

QString missingScreen(int argc, char *argv[])
{
#if defined(Q_OS_UNIX) && !defined(Q_OS_MACOS)
    if (!asksForAPlatform(argc, argv) && qEnvironmentVariableIsEmpty("DISPLAY")
        && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        return QStringLiteral("nessuno schermo su cui aprire la finestra: DISPLAY e WAYLAND_DISPLAY non sono "
                              "impostati\nPer l'elenco senza finestra: vorteno --elenco PAROLA");
#else
    Q_UNUSED(argc);
    Q_UNUSED(argv);
#endif
    return {};
}

FatalStartAsFailure::FatalStartAsFailure()
{
    previousHandler = qInstallMessageHandler(endOnFatal);
}

FatalStartAsFailure::~FatalStartAsFailure()
{
    qInstallMessageHandler(previousHandler);
}
