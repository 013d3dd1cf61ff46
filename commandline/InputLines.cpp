// SPDX-License-Identifier: GPL-3.0-or-later
#include "InputLines.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#ifdef Q_OS_WIN
#include <io.h>
#else
#include <unistd.h>
#endif

namespace {

constexpr qsizetype ChunkSize = 64 * 1024;

// What one read returns: on a pipe or a terminal, what is there now.
qsizetype readSome(char *into, qsizetype size)
{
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
