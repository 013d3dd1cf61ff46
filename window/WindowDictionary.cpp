// SPDX-License-Identifier: GPL-3.0-or-later
#include "WindowDictionary.h"

#include "WindowSettings.h"
#include "WordListRegistry.h"

#include <utility>

void WindowDictionary::setOpener(Opener opener)
{
    m_opener = std::move(opener);
    m_opensTheSystemsList = false;
    m_file.reset();
    m_failure.clear();
    m_opened = false;
}

WordListChoice WindowDictionary::choice()
{
    if (!m_choice)
        m_choice = WordListChoice::fromSetting(WindowSettings::remembered(WindowSettings::ChosenWordList));
    return *m_choice;
}

void WindowDictionary::choose(const WordListChoice &choice)
{
    m_choice = choice;
    WindowSettings::remember(WindowSettings::ChosenWordList, choice.setting());
    m_file.reset();
    m_failure.clear();
    m_opened = false;
    open();
}

void WindowDictionary::open()
{
    if (m_opened)
        return;
    m_opened = true;
    m_file = openChoice(&m_failure);
}

const DictionaryFile *WindowDictionary::file()
{
    open();
    return m_file.get();
}

std::unique_ptr<DictionaryFile> WindowDictionary::openChoice(QString *failure)
{
    const WordListChoice chosen = choice();
    switch (chosen.kind) {
    case WordListChoice::Kind::Registered: {
        const WordListRegistry registry;
        const RegisteredList *list = registry.find(chosen.name, failure);
        return list ? DictionaryFile::open(*list, failure) : nullptr;
    }
    case WordListChoice::Kind::File:
        return DictionaryFile::open(chosen.name, failure);
    case WordListChoice::Kind::Usual:
        break;
    }
    return m_opener(failure);
}
