// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <cstdio>
#include <string>
#include <string_view>

// Lines of text to a C stream, in UTF-8, gathered into large writes. The
// first failed write (a closed pipe, a full disk) ends the output; the
// caller learns of it from writeLine() or finish() and from error().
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

    std::FILE *m_stream;
    std::u16string m_pending;
    int m_errno = 0;
};
