// SPDX-License-Identifier: GPL-3.0-or-later
#include "InputLines.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#ifdef Q_OS_WIN
#include <io.h>
#include <windows.h>

#include <string>
#else
#include <unistd.h>
#endif

namespace {

constexpr qsizetype ChunkSize = 64 * 1024;

#ifdef Q_OS_WIN
// A console's keys read as bytes come in its code page, which no setting of
// ours makes UTF-8: they are read as text, a line at a time, and handed on
// in UTF-8. Ctrl+Z ends the input, as it does for the console's own programs.
qsizetype readConsole(HANDLE console, char *into, qsizetype size)
{
    static bool ended = false;
    if (ended)
        return 0;
    // A UTF-16 unit takes at most three bytes in UTF-8.
    std::wstring units(static_cast<std::size_t>(size / 3), L'\0');
    DWORD got = 0;
    if (!ReadConsoleW(console, units.data(), static_cast<DWORD>(units.size()), &got, nullptr)) {
        errno = EIO;
        return -1;
    }
    units.resize(got);
    if (const std::size_t stop = units.find(L'\x1a'); stop != std::wstring::npos) {
        ended = true;
        units.resize(stop);
    }
    if (units.empty())
        return 0;
    return WideCharToMultiByte(CP_UTF8, 0, units.data(), static_cast<int>(units.size()), into, static_cast<int>(size),
                               nullptr, nullptr);
}
#endif

// What one read returns: on a pipe or a terminal, what is there now.
qsizetype readSome(char *into, qsizetype size)
{
#ifdef Q_OS_WIN
    const auto input = reinterpret_cast<HANDLE>(_get_osfhandle(0));
    DWORD mode = 0;
    if (input != INVALID_HANDLE_VALUE && GetConsoleMode(input, &mode))
        return readConsole(input, into, size);
#endif
    for (;;) {
#ifdef Q_OS_WIN
        const int got = ::_read(0, into, static_cast<unsigned>(size));
#else
        const ssize_t got = ::read(0, into, static_cast<std::size_t>(size));
#endif
        if (got >= 0 || errno != EINTR)
            return static_cast<qsizetype>(got);
    }
}

} // namespace

InputLines::InputLines(std::function<bool()> beforeWaiting)
    : m_beforeWaiting(std::move(beforeWaiting))
{
    m_buffer.resize(ChunkSize);
}

bool InputLines::fill()
{
    if (m_ended)
        return false;
    if (!m_beforeWaiting()) {
        m_ended = true;
        return false;
    }
    m_start = 0;
    m_end = 0;
    const qsizetype got = readSome(m_buffer.data(), m_buffer.size());
    if (got <= 0) {
        m_errno = got < 0 ? errno : 0;
        m_ended = true;
        return false;
    }
    m_end = got;
    return true;
}

std::optional<InputLines::Line> InputLines::next()
{
    Line line;
    bool any = false;
    bool cut = false;
    for (;;) {
        if (m_start == m_end && !fill())
            break;
        any = true;
        const char *begin = m_buffer.constData() + m_start;
        const auto *newline = static_cast<const char *>(std::memchr(begin, '\n', std::size_t(m_end - m_start)));
        const qsizetype taken = newline ? newline - begin : m_end - m_start;
        const qsizetype room = qsizetype(LongestLine) + 1 - line.bytes.size();
        line.bytes.append(begin, std::min(taken, room));
        cut = cut || taken > room;
        m_start += taken;
        if (newline) {
            ++m_start;
            break;
        }
    }
    if (!any || m_errno != 0)
        return std::nullopt;
    if (!cut && line.bytes.endsWith('\r'))
        line.bytes.chop(1);
    if (cut || line.bytes.size() > qsizetype(LongestLine)) {
        line.bytes.truncate(qsizetype(LongestLine));
        line.tooLong = true;
    }
    line.number = ++m_number;
    return line;
}
