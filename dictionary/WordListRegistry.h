// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <vector>

// One word list the system has registered.
struct RegisteredList
{
    QString package; // the registry file's name: "witalian"
    QString language; // "italiano (Italian)"; empty when the entry gives none
    QString hashName; // "italian"; empty when the entry gives none
    QString path; // the list itself: LISTS/HASH-NAME; empty without a usable Hash-Name
    // Why the list cannot be opened, in Italian; empty when it can.
    QString problem;

    bool usable() const { return problem.isEmpty(); }
};

// The word lists Debian's dictionaries-common has registered. Each
// installed list has a file in the registry folder, named after its package
// (witalian), with "Language: italiano (Italian)" and "Hash-Name: italian";
// the list is the file of that Hash-Name in the folder of lists
// (/usr/share/dict/italian).
//
// The folders are /var/lib/dictionaries-common/wordlist and /usr/share/dict,
// or those named by VORTENO_WORDLIST_REGISTRY and VORTENO_DICT_FOLDER (the
// tests' fake registry). A Windows build has no registry: unless one is
// named, its one list is the Italian one it carries.
//
//   const WordListRegistry registry;                 // the system's
//   for (const RegisteredList &list : registry.lists()) ...
//   QString failure;
//   if (const RegisteredList *list = registry.find(QStringLiteral("french"), &failure))
//       auto file = DictionaryFile::open(*list, &failure);
//
// Reading the registry costs a listing of its folder and one small file a
// list; nothing is opened until asked for.
class WordListRegistry
{
public:
    // The system's registry.
    WordListRegistry();
    WordListRegistry(const QString &registryFolder, const QString &listFolder);

    static QString systemRegistryFolder();
    static QString systemListFolder();

    // Every entry, by package name, also those that cannot be opened (an
    // entry without a Hash-Name, a list whose file is missing), each with
    // its problem: a user who installed a list and does not see it is
    // told why.
    const std::vector<RegisteredList> &lists() const { return m_lists; }

    // The list named by its Hash-Name, else by its language: the whole
    // "Language:" field or either of its names ("italiano", "Italian"),
    // case aside. Nothing, and why in Italian, when no usable list has that
    // name, or more than one does by language.
    const RegisteredList *find(const QString &name, QString *failure) const;

    // LISTS/italian, witalian's list.
    static QString italianListPath(const QString &listFolder = systemListFolder());
    // The list read when none is named: the Italian one, else the one the
    // administrator chose (LISTS/words, select-default-wordlist), else the
    // Italian one's path, whose absence the failure to open it explains.
    static QString defaultListPath(const QString &listFolder = systemListFolder());
    // The names the count line gives them: "dizionario italiano",
    // "dizionario di sistema", "dizionario french", a file's name.
    static QString nameOf(const QString &path, const QString &listFolder = systemListFolder());
    static QString nameOf(const RegisteredList &list);

private:
    std::vector<RegisteredList> m_lists;
};
