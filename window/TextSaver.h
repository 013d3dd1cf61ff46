// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>

#include <functional>

class QWidget;

// Saves a text where the user says: asks where, suggesting a file name in
// the folder of the last save (Documents the first time), writes the text
// there whole, or says why it could not.
// The list's menu and the dictionary's dialog save through the window's one.
class TextSaver : public QObject
{
    Q_OBJECT

public:
    // Asks where to save; returns the path, or an empty string when the
    // user gives up.
    using PathChooser = std::function<QString(QWidget *parent, const QString &suggestedPath)>;

    using QObject::QObject;

    // Tests answer the save dialog through this.
    void setPathChooser(PathChooser chooser) { m_choosePath = std::move(chooser); }

    static QString choosePathInDialog(QWidget *parent, const QString &suggestedPath);

    // The text is made only once the user has said where it goes.
    void save(QWidget *parent, const QString &suggestedName, const std::function<QByteArray()> &text);

private:
    PathChooser m_choosePath = &TextSaver::choosePathInDialog;
};
