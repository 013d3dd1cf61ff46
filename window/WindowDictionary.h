// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "DictionaryFile.h"

#include <QString>

#include <functional>
#include <memory>

// The dictionary the window finds words with: opened once, when first asked
// for, and kept for the window's life, or the reason it could not be.
class WindowDictionary
{
public:
    // Opens the list; on a failure returns nothing and says why.
    using Opener = std::function<std::unique_ptr<DictionaryFile>(QString *failure)>;

    // From now on the dictionary comes from this opener; whatever was
    // opened before is let go. Tests hand the window their own list here.
    void setOpener(Opener opener);

    void open();
    // Opens it first if need be; nothing when it cannot be opened.
    const DictionaryFile *file();
    QString failure() const { return m_failure; }

private:
    Opener m_opener = [](QString *failure) { return DictionaryFile::open(QString(), failure); };
    std::unique_ptr<DictionaryFile> m_file;
    QString m_failure;
    bool m_opened = false;
};
