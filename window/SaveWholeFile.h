// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>

// Writes the text to the file at path as a whole or not at all: on a failure
// an existing file keeps its content and no partial file is left. A file it
// replaces keeps everything but its words (ReplacedFile), or is left alone
// with the reason. Returns what went wrong, or an empty string.
QString saveWholeFile(const QString &path, const QByteArray &text);
