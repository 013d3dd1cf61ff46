// SPDX-License-Identifier: GPL-3.0-or-later
#include "WordListModel.h"

#include "WordStore.h"

void WordListModel::setWords(const WordStore &store)
{
    beginResetModel();
    m_text.clear();
    m_ends.clear();
    m_ends.reserve(static_cast<std::size_t>(store.recordCount()));
    store.forEachWord([this](std::u16string_view word) {
        m_text.append(word);
        m_ends.push_back(static_cast<std::uint32_t>(m_text.size()));
    });
    endResetModel();
}

void WordListModel::clear()
{
    beginResetModel();
    m_text = {};
    m_ends = {};
    endResetModel();
}

int WordListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_ends.size());
}

QVariant WordListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount() || role != Qt::DisplayRole)
        return {};
    const auto row = static_cast<std::size_t>(index.row());
    const std::uint32_t begin = row == 0 ? 0 : m_ends[row - 1];
    return QString::fromUtf16(m_text.data() + begin, static_cast<qsizetype>(m_ends[row] - begin));
}
