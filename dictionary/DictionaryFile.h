// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Dictionary.h"

#include <QByteArray>
#include <QFile>
#include <QString>

#include <memory>
#include <optional>

// The word list the program matches against, read once and kept: a file
// the user names, or the system's Italian list (witalian), or its list of
// words; a Windows build carries the Italian list inside the program.
class DictionaryFile
{
public:
    // An empty path takes the system's list. On a failure, returns nothing
    // and says why in Italian.
    static std::unique_ptr<DictionaryFile> open(const QString &path, QString *failure);

    const Dictionary &dictionary() const { return *m_dictionary; }
    // "dizionario italiano, 116.758 voci"
    QString description() const;

private:
    DictionaryFile() = default;
    bool read(const QString &path, QString *failure);

    QFile m_file;
    QByteArray m_bytes; // where the file cannot be mapped
    std::optional<Dictionary> m_dictionary;
    QString m_name;
};
