// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QAbstractListModel>

#include <cstdint>
#include <string>
#include <vector>

class WordStore;

// The words of a run as List1 shows them. They stay in one buffer; a QString
// is made only for a row the view asks for, which with uniform item sizes is
// a screenful, not 40,320 of them.
class WordListModel : public QAbstractListModel
{
public:
    using QAbstractListModel::QAbstractListModel;

    // Copies the store's words, in the order they were stored.
    void setWords(const WordStore &store);
    void clear();

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

private:
    std::u16string m_text;
    std::vector<std::uint32_t> m_ends;
};
