// SPDX-License-Identifier: GPL-3.0-or-later
// What the console it is started in shows, for the checks that look at a
// Command Prompt: every line of the console's screen buffer, up to the
// cursor's, trailing blanks left out, in UTF-8, into the file it is given.
// The screen, not what a program wrote: a text written as bytes in the
// wrong code page shows here as the console shows it.
//   console_screen <file>
#include <windows.h>

#include <cstdio>
#include <string>

int main(int argc, char *argv[])
{
    if (argc != 2) {
        std::fprintf(stderr, "console_screen: one argument, the file to write\n");
        return 2;
    }
    const HANDLE screen = CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                      nullptr, OPEN_EXISTING, 0, nullptr);
    CONSOLE_SCREEN_BUFFER_INFO info;
    if (screen == INVALID_HANDLE_VALUE || !GetConsoleScreenBufferInfo(screen, &info)) {
        std::fprintf(stderr, "console_screen: no console (error %lu)\n", GetLastError());
        return 1;
    }
    std::wstring text;
    std::wstring row(static_cast<std::size_t>(info.dwSize.X), L' ');
    for (SHORT y = 0; y <= info.dwCursorPosition.Y; ++y) {
        DWORD read = 0;
        if (!ReadConsoleOutputCharacterW(screen, row.data(), static_cast<DWORD>(row.size()), COORD{0, y}, &read)) {
            std::fprintf(stderr, "console_screen: row %d unreadable (error %lu)\n", y, GetLastError());
            return 1;
        }
        std::wstring line = row.substr(0, read);
        line.erase(line.find_last_not_of(L' ') + 1);
        text += line;
        text += L'\n';
    }
    const int bytes = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
    std::string utf8(static_cast<std::size_t>(bytes), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), utf8.data(), bytes, nullptr, nullptr);
    std::FILE *file = std::fopen(argv[1], "wb");
    if (!file || std::fwrite(utf8.data(), 1, utf8.size(), file) != utf8.size() || std::fclose(file) != 0) {
        std::fprintf(stderr, "console_screen: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
