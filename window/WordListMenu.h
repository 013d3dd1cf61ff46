// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QString>

#include <functional>

class QAbstractItemView;
class QAction;
class QMenu;
class QPoint;
class QWidget;

// List1's own menu and keys: copy the selected word, copy every word, save
// them to a file. An entry is enabled only while there is something for it
// to act on; during a run the list is empty, so that covers the run too.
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

private:
    QAction *addEntry(const QString &text, const QKeySequence &keys);
    void updateEntries();
    void popupAt(const QPoint &viewportPosition);
    void popupAtCurrentItem();

    void copy();
    void copyAll();
    void save();
    QString suggestedSavePath() const;

    QAbstractItemView *m_list;
    QMenu *m_menu;
    QAction *m_copy;
    QAction *m_copyAll;
    QAction *m_save;
    SavePathChooser m_chooseSavePath = &WordListMenu::chooseSavePathInDialog;
};
