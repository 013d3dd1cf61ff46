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

QByteArray wordListLines(const QAbstractItemModel &model, const char *lineEnd)
{
    QByteArray text;
    for (int row = 0; row < model.rowCount(); ++row) {
        text += wordAt(model, row).toUtf8();
        text += lineEnd;
    }
    return text;
}

QString wordListJoined(const QAbstractItemModel &model)
{
    QStringList words;
    words.reserve(model.rowCount());
    for (int row = 0; row < model.rowCount(); ++row)
        words << wordAt(model, row);
    return words.join(QLatin1Char('\n'));
}
