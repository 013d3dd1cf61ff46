// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "WordRecords.h"

#include <QAbstractListModel>

// The words of a run as List1 shows them. It is handed the buffer that the
// run's store filled, so the words are held once; a QString is made only for
// a row the view asks for, which with uniform item sizes is a screenful, not
// 40,320 of them.
class WordListModel : public QAbstractListModel
{
public:
    using QAbstractListModel::QAbstractListModel;

    // Shows these words, in their order.
    void showWords(WordRecords words);
    // Shows nothing, and lets the words go.
    void clear();
    const WordRecords &words() const { return m_words; }

    // The view asks for an index of every row when it lays the list out:
    // answered here without the base class's further virtual calls.
    QModelIndex index(int row, int column, const QModelIndex &parent = QModelIndex()) const override;
    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

private:
    WordRecords m_words;
};
