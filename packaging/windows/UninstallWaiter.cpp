// SPDX-License-Identifier: GPL-3.0-or-later
// Uninstall.exe, what the uninstall entry and a script (Uninstall.exe /S)
// start. The uninstaller NSIS writes, started by itself, copies itself to
// the temporary folder, starts the copy and ends at once: nobody could
// wait for it or read its status. This program makes that copy itself, of
// Uninstall.dat beside it, runs it in place (_?=), waits for it and ends
// with its status. A program that runs can be moved but not deleted: the
// uninstaller moves this one beside the copy, and that folder goes at the
// next restart.
#include <windows.h>

#include <string>

namespace {

// What the uninstaller itself ends with when it removes nothing.
constexpr DWORD NotUninstalled = 2;

std::wstring thisProgram()
{
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length = GetModuleFileNameW(nullptr, path.data(), DWORD(path.size()));
        if (length == 0)
            return {};
        if (length < path.size()) {
            path.resize(length);
            return path;
        }
        path.resize(path.size() * 2);
    }
}

std::wstring temporaryFolder()
{
    wchar_t path[MAX_PATH + 1];
    const DWORD length = GetTempPathW(MAX_PATH + 1, path);
    return length == 0 || length > MAX_PATH ? std::wstring() : std::wstring(path, length);
}

// A new folder of this run's own in the temporary folder.
std::wstring newFolderIn(const std::wstring &temporary)
{
    for (unsigned attempt = 0; attempt < 1000; ++attempt) {
        const std::wstring folder = temporary + L"Vorteno-" + std::to_wstring(GetCurrentProcessId()) + L"-"
            + std::to_wstring(attempt) + L".tmp";
        if (CreateDirectoryW(folder.c_str(), nullptr))
            return folder;
        if (GetLastError() != ERROR_ALREADY_EXISTS)
            return {};
    }
    return {};
}

// The command line past the program's name, which ends at the first blank
// unless it is quoted.
const wchar_t *argumentsOf(const wchar_t *line)
{
    if (*line == L'"') {
        for (++line; *line && *line != L'"'; ++line) {
        }
        if (*line)
            ++line;
    } else {
        while (*line && *line != L' ' && *line != L'\t')
            ++line;
    }
    while (*line == L' ' || *line == L'\t')
        ++line;
    return line;
}

} // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int)
{
    const std::wstring program = thisProgram();
    const std::wstring installed = program.substr(0, program.find_last_of(L'\\'));
    const std::wstring temporary = temporaryFolder();
    if (program.empty() || temporary.empty())
        return NotUninstalled;
    // No folder of ours may be anybody's current one: it could not be removed.
    SetCurrentDirectoryW(temporary.c_str());
    const std::wstring folder = newFolderIn(temporary);
    if (folder.empty())
        return NotUninstalled;
    const std::wstring copy = folder + L"\\Disinstalla.exe";
    DWORD status = NotUninstalled;
    if (CopyFileW((installed + L"\\Uninstall.dat").c_str(), copy.c_str(), TRUE)) {
        // _?= last: NSIS takes the rest of the line as the folder.
        std::wstring line = L"\"" + copy + L"\" " + argumentsOf(GetCommandLineW()) + L" _?=" + installed;
        STARTUPINFOW startup{};
        startup.cb = sizeof startup;
        PROCESS_INFORMATION child{};
        if (CreateProcessW(copy.c_str(), line.data(), nullptr, nullptr, FALSE, 0, nullptr, temporary.c_str(), &startup,
                           &child)) {
            WaitForSingleObject(child.hProcess, INFINITE);
            if (!GetExitCodeProcess(child.hProcess, &status))
                status = NotUninstalled;
            CloseHandle(child.hThread);
            CloseHandle(child.hProcess);
        }
        DeleteFileW(copy.c_str());
    }
    // Not empty once this program was moved in: then at the next restart,
    // after the program itself, which the uninstaller named first.
    if (!RemoveDirectoryW(folder.c_str()))
        MoveFileExW(folder.c_str(), nullptr, MOVEFILE_DELAY_UNTIL_REBOOT);
    return int(status);
}
