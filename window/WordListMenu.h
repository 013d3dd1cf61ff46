// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QString>

#include <functional>

class QAbstractItemView;
class QAction;
class QMenu;
class QPoint;
class TextSaver;

// List1's own menu and keys: copy the selected word, copy every word, save
// them to a file, show those that are words of the dictionary, tell about
// the program. An entry is enabled only while there is something for it to
// act on; during a run the list is empty, so that covers the run too.
class WordListMenu : public QObject
{
    Q_OBJECT

public:
    // Saves through the saver, as the dictionary's dialog does.
    WordListMenu(QAbstractItemView *list, TextSaver *saver);

    QMenu *menu() const { return m_menu; }

    // Whether the listed words can hold any of the dictionary's, asked
    // whenever the list changes: the list alone cannot tell digits from letters.
    void setListCanHoldWords(std::function<bool()> canHoldWords);

signals:
    void dictionaryWordsRequested();

private:
    QAction *addEntry(const QString &text, const QKeySequence &keys);
    void updateEntries();
    void popupAt(const QPoint &viewportPosition);
    void popupAtCurrentItem();

    void copy();
    void copyAll();
    void save();

    QAbstractItemView *m_list;
    QMenu *m_menu;
    QAction *m_copy;
    QAction *m_copyAll;
    QAction *m_save;
    QAction *m_dictionaryWords = nullptr;
    QAction *m_about = nullptr;
    TextSaver *m_saver;
    std::function<bool()> m_listCanHoldWords = [] { return true; };
};
