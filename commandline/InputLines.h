// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <functional>
#include <optional>

// Standard input as lines, each handed over as soon as it is whole: a
// program that writes a word and waits for its answer gets it. Memory stays
// bounded whatever comes: a line past LongestLine bytes keeps only its
// start, and is marked.
class InputLines
{
public:
    // No word or phrase the command line takes comes near it.
    static constexpr std::size_t LongestLine = 4096;

    struct Line
    {
        QByteArray bytes; // without its line end (LF or CR LF)
        std::size_t number = 0; // from 1
        bool tooLong = false;
    };

    // beforeWaiting is called before every read that may wait (to hand out
    // the answers so far); when it returns false, reading stops.
    explicit InputLines(std::function<bool()> beforeWaiting);

    // The next line; nothing at the end, when reading stopped, or on an
    // error, which errorCode() then tells.
    std::optional<Line> next();
    int errorCode() const { return m_errno; }

private:
    bool fill();

    std::function<bool()> m_beforeWaiting;
    QByteArray m_buffer;
    qsizetype m_start = 0;
    qsizetype m_end = 0;
    std::size_t m_number = 0;
    bool m_ended = false;
    int m_errno = 0;
};
