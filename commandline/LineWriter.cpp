// SPDX-License-Identifier: GPL-3.0-or-later
#include "LineWriter.h"

#include "SystemErrorText.h"

#include <QStringView>

#include <algorithm>
#include <cerrno>

#ifdef Q_OS_WIN
#include <io.h>
#include <windows.h>
#endif

namespace {

// Large enough that a write costs far less than making its text.
constexpr std::size_t BatchUnits = 32 * 1024;

} // namespace

LineWriter::LineWriter(std::FILE *stream)
    : m_stream(stream)
{
    // Batches go straight to the file: an error shows at the write that
    // meets it, not at an exit that can no longer report it.
    std::setvbuf(m_stream, nullptr, _IONBF, 0);
    m_pending.reserve(BatchUnits + 256);
#ifdef Q_OS_WIN
    // A file or a pipe has no console mode.
    const auto handle = reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(m_stream)));
    DWORD mode = 0;
    if (handle != INVALID_HANDLE_VALUE && GetConsoleMode(handle, &mode))
        m_console = handle;
#endif
}

bool LineWriter::writeLine(std::u16string_view line)
{
    if (m_errno != 0)
        return false;
    m_pending.append(line);
    m_pending.push_back(u'\n');
    return m_pending.size() < BatchUnits || writePending();
}

bool LineWriter::writeText(const QString &text)
{
    if (m_errno != 0)
        return false;
    m_pending.append(reinterpret_cast<const char16_t *>(text.utf16()), static_cast<std::size_t>(text.size()));
    return writePending();
}

bool LineWriter::flush()
{
    return m_errno == 0 && (m_pending.empty() || writePending());
}

bool LineWriter::finish()
{
    return m_errno == 0 && writePending() && std::fflush(m_stream) == 0;
}

bool LineWriter::writePending()
{
    if (m_console)
        return writeToConsole();
    const QByteArray bytes = QStringView(m_pending.data(), static_cast<qsizetype>(m_pending.size())).toUtf8();
    m_pending.clear();
    errno = 0;
    if (std::fwrite(bytes.constData(), 1, static_cast<std::size_t>(bytes.size()), m_stream)
        != static_cast<std::size_t>(bytes.size())) {
        m_errno = errno != 0 ? errno : EIO;
        return false;
    }
    return true;
}

bool LineWriter::writeToConsole()
{
#ifdef Q_OS_WIN
    // Some consoles take no more than about 64 KiB a call; a pair of
    // surrogates stays in one piece.
    constexpr std::size_t MostUnits = 8 * 1024;
    std::size_t done = 0;
    while (done < m_pending.size()) {
        std::size_t units = std::min(MostUnits, m_pending.size() - done);
        if (done + units < m_pending.size() && QChar::isHighSurrogate(m_pending[done + units - 1]))
            --units;
        DWORD written = 0;
        if (!WriteConsoleW(m_console, m_pending.data() + done, static_cast<DWORD>(units), &written, nullptr)
            || written == 0) {
            m_pending.clear();
            m_errno = EIO;
            return false;
        }
        done += written;
    }
    m_pending.clear();
    return true;
#else
    return false;
#endif
}

QString LineWriter::error() const
{
    return m_errno == 0 ? QString() : systemErrorText(m_errno);
}
