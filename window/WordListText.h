// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>

#include <functional>

class QAbstractItemModel;

// The line end of text files on this platform.
#ifdef Q_OS_WIN
inline constexpr char PlatformLineEnd[] = "\r\n";
#else
inline constexpr char PlatformLineEnd[] = "\n";
#endif

// The lines line(0) to line(count - 1), each followed by the line end, in UTF-8.
QByteArray utf8Lines(qsizetype count, const std::function<QString(qsizetype)> &line,
                     const char *lineEnd = PlatformLineEnd);

// Every word of the list in its order, each followed by the line end, in UTF-8.
QByteArray wordListLines(const QAbstractItemModel &model, const char *lineEnd = PlatformLineEnd);

// Every word of the list in its order, one per line, without a final line end.
QString wordListJoined(const QAbstractItemModel &model);
