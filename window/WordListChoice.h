// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// Which word list the dictionary's window looks in: the usual one (the
// Italian list, else the system's), one the system registered, by its
// Hash-Name, or a file the user chose. Kept between sessions as one line
// of the settings.
struct WordListChoice
{
    enum class Kind { Usual, Registered, File };

    Kind kind = Kind::Usual;
    QString name; // the Hash-Name, or the file's path

    static WordListChoice registered(const QString &hashName) { return {Kind::Registered, hashName}; }
    static WordListChoice file(const QString &path) { return {Kind::File, path}; }

    // "elenco:french", "file:/home/anna/parole.txt", "" for the usual one;
    // anything else read back is the usual one.
    QString setting() const;
    static WordListChoice fromSetting(const QString &setting);

    bool operator==(const WordListChoice &other) const { return kind == other.kind && name == other.name; }
};
