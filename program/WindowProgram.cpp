// SPDX-License-Identifier: GPL-3.0-or-later
#include "WindowProgram.h"

#include <QtGlobal>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#ifdef Q_OS_WIN
#include <windows.h>
#else
#include <unistd.h>
#endif

namespace {

#ifndef Q_OS_WIN
// Where the window's program is, from this program's folder: installed, or
// beside it in a build tree.
std::filesystem::path windowProgram()
{
    std::error_code failure;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", failure);
    const std::filesystem::path folder = failure ? std::filesystem::path(".") : self.parent_path();
    const std::filesystem::path installed = folder / VORTENO_WINDOW_PROGRAM_FROM_BINDIR;
    if (std::filesystem::exists(installed, failure))
        return installed;
    return folder / VORTENO_WINDOW_PROGRAM_NAME;
}
#endif

} // namespace

int startWindowProgram(int argc, char *argv[])
{
#ifdef Q_OS_WIN
    Q_UNUSED(argc);
    Q_UNUSED(argv);
    // vorteno.com beside vorteno.exe: the same name, the window's extension.
    wchar_t path[MAX_PATH];
    const DWORD length = GetModuleFileNameW(nullptr, path, MAX_PATH);
    if (length < 4 || length >= MAX_PATH) {
        std::fputs("vorteno: impossibile trovare vorteno.exe\n", stderr);
        return 1;
    }
    std::wcscpy(path + length - 4, L".exe");
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    std::wstring commandLine = GetCommandLineW();
    if (!CreateProcessW(path, commandLine.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup, &process)) {
        std::fprintf(stderr, "vorteno: impossibile avviare vorteno.exe (errore %lu)\n", GetLastError());
        return 1;
    }
    WaitForSingleObject(process.hProcess, INFINITE);
    DWORD status = 1;
    GetExitCodeProcess(process.hProcess, &status);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return static_cast<int>(status);
#else
    Q_UNUSED(argc);
    const std::filesystem::path program = windowProgram();
    execv(program.c_str(), argv);
    std::fprintf(stderr, "vorteno: impossibile avviare la finestra (%s): %s\n", program.c_str(), std::strerror(errno));
    return 1;
#endif
}
