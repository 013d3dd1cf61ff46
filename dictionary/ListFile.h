// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <cstdint>
#include <functional>

// A word list's bytes, read whole into memory: a list that changes or
// shrinks afterwards changes nothing, as a mapped one would (a truncated
// mapping ends the program with SIGBUS). Only a regular file is read: a
// FIFO would wait for a writer for ever, and a device such as /dev/zero
// never ends.
struct ListFile
{
    // Larger than any word list (witalian is 1.2 MB): a list past it would
    // cost more memory than a user expects of this tool.
    static constexpr std::int64_t LargestSize = std::int64_t{256} * 1024 * 1024;

    enum class Refusal
    {
        None,
        Missing,
        Folder,
        NotAFile, // a FIFO, a device, a socket; on Windows, what is no disk file
        TooLarge,
        Unreadable, // cause says why
    };

    QByteArray bytes;
    Refusal refusal = Refusal::None;
    QString cause;

    static ListFile read(const QString &path);
    // The same file, refused as read() refuses it, but handed over a piece
    // at a time as it is read, into one small buffer: for a caller that
    // keeps little of it, which then reads each piece while it is in the
    // cache and takes no memory for the whole. bytes stays empty; piece
    // returns false to stop.
    static ListFile readInPieces(const QString &path, const std::function<bool(QByteArrayView piece)> &piece);
};
