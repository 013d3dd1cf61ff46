// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>

#include <functional>

class QAbstractItemView;
class QAction;
class QMenu;
class QPoint;
class QWidget;

// List1's own menu and keys: copy the selected word, copy every word, save
// them to a file, show those that are words of the dictionary, tell about
// the program. An entry is enabled only while there is something for it to
// act on; during a run the list is empty, so that covers the run too.
class WordListMenu : public QObject
{
    Q_OBJECT

public:
    // Asks where to save; returns the path, or an empty string when the
    // user gives up.
    using SavePathChooser = std::function<QString(QWidget *parent, const QString &suggestedPath)>;

    explicit WordListMenu(QAbstractItemView *list);

    QMenu *menu() const { return m_menu; }
    // Tests answer the save dialog through this.
    void setSavePathChooser(SavePathChooser chooser) { m_chooseSavePath = std::move(chooser); }

    static QString chooseSavePathInDialog(QWidget *parent, const QString &suggestedPath);

    // Whether the listed words can hold any of the dictionary's, asked
    // whenever the list changes: the list alone cannot tell digits from letters.
    void setListCanHoldWords(std::function<bool()> canHoldWords);

    // Asks where to save, suggesting the file name in the save folder, and
    // saves the text there whole, or says why it could not.
    void saveText(QWidget *parent, const QString &suggestedName, const std::function<QByteArray()> &text);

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
    std::function<bool()> m_listCanHoldWords = [] { return true; };
    SavePathChooser m_chooseSavePath = &WordListMenu::chooseSavePathInDialog;
};
