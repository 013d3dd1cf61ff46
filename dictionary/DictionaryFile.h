// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Dictionary.h"
#include "WordListRegistry.h"

#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <string_view>

// The word list the program matches against, read once and kept: a file
// the user names, or the system's Italian list (witalian), or its list of
// words; a Windows build carries the Italian list inside the program.
class DictionaryFile
{
public:
    // What a run reads of the list: the dictionary and the text (Letters),
    // the dictionary alone, read in pieces as the file is read so that no
    // memory holds the whole (Words), the same with the entries ordered by
    // their letters too, for a run that asks for many words (ManyWords), or
    // the text alone (None).
    enum class Index { Letters, Words, ManyWords, None };
    // An empty path takes the system's list. On a failure, returns nothing
    // and says why in Italian. The dictionary keeps only what kept says:
    // everything, unless it is to answer one word (Dictionary::keptFor).
    static std::unique_ptr<DictionaryFile> open(const QString &path, QString *failure, Index index = Index::Letters,
                                                Dictionary::Kept kept = {});
    // A list of the system's registry; one it cannot use fails with its
    // problem.
    static std::unique_ptr<DictionaryFile> open(const RegisteredList &list, QString *failure,
                                                Index index = Index::Letters, Dictionary::Kept kept = {});

    // The same list's text as open() gives it, for a search that reads it
    // once and keeps little of it: in pieces of whole lines as the file is
    // read, so that no memory holds the whole and each piece is looked at
    // while in the cache. A list that is not UTF-8 throughout is read whole
    // instead: again() then says that what came so far is to be forgotten,
    // before the whole text comes as one piece. False, and why, where the
    // list cannot be read.
    struct Pieces
    {
        std::function<void(std::string_view lines)> lines;
        std::function<void()> again;
    };
    static bool readInPieces(const QString &path, QString *failure, const Pieces &pieces);

    const Dictionary &dictionary() const { return *m_dictionary; }
    // The list's UTF-8 text, as long as the file is open; empty unless read
    // with Letters or None.
    std::string_view text() const { return m_text; }
    // "dizionario italiano, 116.758 voci", "dizionario french, 221.377 voci"
    QString description() const;

private:
    DictionaryFile() = default;
    bool read(const QString &path, QString *failure, Index index, Dictionary::Kept kept);

    QByteArray m_bytes;
    std::string_view m_text;
    std::optional<Dictionary> m_dictionary;
    QString m_name;
};
