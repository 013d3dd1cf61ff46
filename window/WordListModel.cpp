// SPDX-License-Identifier: GPL-3.0-or-later
#include "WordListModel.h"

#include <utility>

void WordListModel::showWords(WordRecords words)
{
    beginResetModel();
    m_words = std::move(words);
    endResetModel();
}

void WordListModel::clear()
{
    showWords({});
}

QModelIndex WordListModel::index(int row, int column, const QModelIndex &parent) const
{
    if (row < 0 || static_cast<std::size_t>(row) >= m_words.size() || column != 0 || parent.isValid())
        return {};
    return createIndex(row, column);
}

int WordListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_words.size());
}

QVariant WordListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount() || role != Qt::DisplayRole)
        return {};
    const std::u16string_view word = m_words[static_cast<std::size_t>(index.row())];
    return QString::fromUtf16(word.data(), static_cast<qsizetype>(word.size()));
}
