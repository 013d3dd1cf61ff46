// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDir>
#include <QFile>
#include <QProcessEnvironment>
#include <QTemporaryDir>

// A dictionaries-common registry of its own, in a temporary folder: the
// registry's files in registry/, the lists in liste/.
//   walfa       "alfabetico (Alphabetic)", Hash-Name alfa: ROMA's words and CASA
//   wbeta       "beta (Beta)", Hash-Name beta: DOG's words
//   wmancante   "mancante (Missing)", Hash-Name mancante, whose list is missing
//   wsenzanome  "senza nome (Nameless)", and no Hash-Name
class FakeWordListRegistry
{
public:
    FakeWordListRegistry()
    {
        m_valid = QDir(m_folder.path()).mkpath("registry") && QDir(m_folder.path()).mkpath("liste")
            && addEntry("walfa", "Language: alfabetico (Alphabetic)\nHash-Name: alfa\n")
            && addList("alfa", "Roma\nramo\norma\nmora\narmo\narmò\ncasa\n")
            && addEntry("wbeta", "# a comment\nLanguage: beta (Beta)\nHash-Name: beta\n")
            && addList("beta", "dog\ngod\ncat\n")
            && addEntry("wmancante", "Language: mancante (Missing)\nHash-Name: mancante\n")
            && addEntry("wsenzanome", "Language: senza nome (Nameless)\n");
    }

    bool isValid() const { return m_valid && m_folder.isValid(); }
    QString registryFolder() const { return m_folder.filePath("registry"); }
    QString listFolder() const { return m_folder.filePath("liste"); }

    bool addEntry(const QString &package, const QByteArray &text) { return write(QDir(registryFolder()).filePath(package), text); }
    bool addList(const QString &hashName, const QByteArray &text) { return write(QDir(listFolder()).filePath(hashName), text); }

    // For a child that reads this registry instead of the system's.
    QProcessEnvironment environment() const
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("VORTENO_WORDLIST_REGISTRY", registryFolder());
        environment.insert("VORTENO_DICT_FOLDER", listFolder());
        return environment;
    }

private:
    static bool write(const QString &path, const QByteArray &text)
    {
        QFile file(path);
        return file.open(QIODevice::WriteOnly) && file.write(text) == text.size();
    }

    QTemporaryDir m_folder;
    bool m_valid = false;
};
