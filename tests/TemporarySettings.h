// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDir>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>

// What the window remembers between sessions (and what Qt's file dialog
// remembers, on Unix) goes into a folder of the suite's own, never into the
// user's settings.
class TemporarySettings
{
public:
    TemporarySettings()
    {
        for (QSettings::Format format : {QSettings::IniFormat, QSettings::NativeFormat})
            QSettings::setPath(format, QSettings::UserScope, m_folder.path());
    }

    bool isValid() const { return m_folder.isValid(); }
    QString path() const { return m_folder.path(); }

    // As on the first session ever.
    void forget()
    {
        QDir(m_folder.path()).removeRecursively();
        QDir().mkpath(m_folder.path());
    }

private:
    QTemporaryDir m_folder;
};

// Where the first save of all starts: Documents, or the home folder where
// there is none.
inline QString firstSaveFolder()
{
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return QDir(QDir(documents).exists() ? documents : QDir::homePath()).absolutePath();
}
