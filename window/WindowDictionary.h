// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "DictionaryFile.h"
#include "WordListChoice.h"

#include <QString>

#include <functional>
#include <memory>
#include <optional>

// The dictionary the window finds words with: the list the user chose last
// (in this session or an earlier one), opened once, when first asked for,
// and kept until another is chosen; or the reason it could not be opened.
class WindowDictionary
{
public:
    // Opens the usual list; on a failure returns nothing and says why.
    using Opener = std::function<std::unique_ptr<DictionaryFile>(QString *failure)>;

    // From now on the usual list comes from this opener; whatever was
    // opened before is let go. Tests hand the window their own list here.
    void setOpener(Opener opener);
    // Whether the usual list is the system's: tests' lists are not.
    bool opensTheSystemsList() const { return m_opensTheSystemsList; }

    // The remembered choice, until one is made.
    WordListChoice choice();
    // Opens this list from now on, and remembers it for the sessions to
    // come; what was opened before is let go.
    void choose(const WordListChoice &choice);

    void open();
    // Opens it first if need be; nothing when it cannot be opened.
    const DictionaryFile *file();
    QString failure() const { return m_failure; }

private:
    std::unique_ptr<DictionaryFile> openChoice(QString *failure);

    Opener m_opener = [](QString *failure) { return DictionaryFile::open(QString(), failure); };
    bool m_opensTheSystemsList = true;
    std::optional<WordListChoice> m_choice;
    std::unique_ptr<DictionaryFile> m_file;
    QString m_failure;
    bool m_opened = false;
};
