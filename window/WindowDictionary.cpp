// SPDX-License-Identifier: GPL-3.0-or-later
#include "WindowDictionary.h"

#include <utility>

void WindowDictionary::setOpener(Opener opener)
{
    m_opener = std::move(opener);
    m_file.reset();
    m_failure.clear();
    m_opened = false;
}

void WindowDictionary::open()
{
    if (m_opened)
        return;
    m_opened = true;
    m_file = m_opener(&m_failure);
}

const DictionaryFile *WindowDictionary::file()
{
    open();
    return m_file.get();
}
