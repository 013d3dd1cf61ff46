// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <cstdio>
#include <string>
#include <string_view>

// Lines of text to a C stream, in UTF-8, gathered into large writes; on
// Windows a stream that is a console gets the text as text instead, which
// shows right whatever its code page. The first failed write (a closed
// pipe, a full disk) ends the output; the caller learns of it from
// writeLine() or finish() and from error().
class LineWriter
{
public:
    // Takes over the stream's buffering: nothing else may write to it.
    explicit LineWriter(std::FILE *stream);

    bool writeLine(std::u16string_view line);
    bool writeText(const QString &text);
    // Writes what is gathered now, for a reader that waits on each line.
    bool flush();
    // Writes what is still gathered; true when everything was written.
    bool finish();
    // Why the output failed, in Italian, and its errno.
    QString error() const;
    int errorCode() const { return m_errno; }

private:
    bool writePending();
    bool writeToConsole();

    std::FILE *m_stream;
    // The console's handle where the stream is one (Windows only).
    void *m_console = nullptr;
    std::u16string m_pending;
    int m_errno = 0;
};
