// SPDX-License-Identifier: GPL-3.0-or-later
// What the checks that drive a window under Wine from outside need to know
// of Windows's own windows, which the X server does not show apart in
// Wine's desktop. Texts are ASCII (the program has no manifest, so its
// arguments come in the system's code page). Each waits, up to the seconds given, for what a user
// would wait for, and exits 0 once it is there, 1 otherwise:
//   window_probe icon <title> <seconds>    the window is shown with a system menu icon
//                                         in its title bar; prints where, "x y"
//   window_probe menu <seconds>            a menu is open
//   window_probe shown <title> <seconds>   a window of that title is shown
//   window_probe gone <title> <seconds>    no window of that title is shown
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>

namespace {

std::wstring wide(const char *text)
{
    const int units = MultiByteToWideChar(CP_UTF8, 0, text, -1, nullptr, 0);
    std::wstring result(static_cast<std::size_t>(units), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text, -1, result.data(), units);
    result.resize(static_cast<std::size_t>(units > 0 ? units - 1 : 0));
    return result;
}

HWND shownWindow(const std::wstring &title)
{
    const HWND window = FindWindowW(nullptr, title.c_str());
    return window && IsWindowVisible(window) ? window : nullptr;
}

// A point of the title bar that is the system menu's icon, a little inside it.
bool systemMenuPoint(HWND window, POINT *point)
{
    RECT frame;
    GetWindowRect(window, &frame);
    const auto isIcon = [window](LONG x, LONG y) {
        return SendMessageW(window, WM_NCHITTEST, 0, MAKELPARAM(x, y)) == HTSYSMENU;
    };
    for (LONG y = frame.top; y < frame.top + 40 && y < frame.bottom; y += 2) {
        for (LONG x = frame.left; x < frame.left + 60 && x < frame.right; x += 2) {
            if (isIcon(x, y)) {
                *point = isIcon(x + 4, y + 4) ? POINT{x + 4, y + 4} : POINT{x, y};
                return true;
            }
        }
    }
    return false;
}

bool menuOpen()
{
    // "#32768" is the class of every menu Windows shows.
    for (HWND menu = FindWindowW(L"#32768", nullptr); menu; menu = FindWindowExW(nullptr, menu, L"#32768", nullptr)) {
        if (IsWindowVisible(menu))
            return true;
    }
    return false;
}

bool waitFor(double seconds, const std::function<bool()> &condition)
{
    const ULONGLONG end = GetTickCount64() + static_cast<ULONGLONG>(seconds * 1000);
    while (!condition()) {
        if (GetTickCount64() >= end)
            return false;
        Sleep(50);
    }
    return true;
}

int usage()
{
    std::fprintf(stderr, "window_probe: icon <title> <seconds> | menu <seconds> | shown <title> <seconds>"
                         " | gone <title> <seconds>\n");
    return 2;
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc < 3)
        return usage();
    const std::string command = argv[1];
    const double seconds = std::atof(argv[argc - 1]);
    if (command == "icon" && argc == 4) {
        const std::wstring title = wide(argv[2]);
        HWND window = nullptr;
        POINT point;
        if (!waitFor(seconds, [&] { return (window = shownWindow(title)) && systemMenuPoint(window, &point); })) {
            std::fprintf(stderr, "window_probe: no window \"%s\" with a system menu icon\n", argv[2]);
            return 1;
        }
        std::printf("%ld %ld\n", point.x, point.y);
        return 0;
    }
    if (command == "menu" && argc == 3)
        return waitFor(seconds, menuOpen) ? 0 : 1;
    if ((command == "shown" || command == "gone") && argc == 4) {
        const std::wstring title = wide(argv[2]);
        const bool shown = command == "shown";
        return waitFor(seconds, [&] { return (shownWindow(title) != nullptr) == shown; }) ? 0 : 1;
    }
    return usage();
}
