// SPDX-License-Identifier: GPL-3.0-or-later
#include "WordListText.h"

#include <QAbstractItemModel>
#include <QStringList>

namespace {

QString wordAt(const QAbstractItemModel &model, int row)
{
    return model.index(row, 0).data().toString();
}

} // namespace

QByteArray utf8Lines(qsizetype count, const std::function<QString(qsizetype)> &line, const char *lineEnd)
{
    QByteArray text;
    for (qsizetype i = 0; i < count; ++i) {
        text += line(i).toUtf8();
        text += lineEnd;
    }
    return text;
}

QByteArray wordListLines(const QAbstractItemModel &model, const char *lineEnd)
{
    return utf8Lines(model.rowCount(), [&model](qsizetype row) { return wordAt(model, int(row)); }, lineEnd);
}

QString wordListJoined(const QAbstractItemModel &model)
{
    QStringList words;
    words.reserve(model.rowCount());
    for (int row = 0; row < model.rowCount(); ++row)
        words << wordAt(model, row);
    return words.join(QLatin1Char('\n'));
}
