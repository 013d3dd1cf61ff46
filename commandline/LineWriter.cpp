// SPDX-License-Identifier: GPL-3.0-or-later
#include "LineWriter.h"

#include "SystemErrorText.h"

#include <QStringView>

#include <cerrno>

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

QString LineWriter::error() const
{
    return m_errno == 0 ? QString() : systemErrorText(m_errno);
}
