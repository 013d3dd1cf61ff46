// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Dictionary.h"
#include "WordListChoice.h"
#include "WordRecords.h"

#include <QDialog>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Ui {
class DictionaryDialog;
}

class PhrasesPage;
class TextSaver;
class WindowDictionary;

// Which of the list's words are words of the dictionary, with the
// dictionary's spellings, in the word list the user chooses; a pattern
// keeps those whose letters stand at their places. They can be copied and
// saved as the list can.
class DictionaryDialog : public QDialog
{
    Q_OBJECT

public:
    // Saves through the saver, the way the list itself is saved; looks in
    // the window's dictionary, whose list it changes when the user
    // chooses another.
    DictionaryDialog(TextSaver *saver, WindowDictionary *dictionary, QWidget *parent);
    ~DictionaryDialog() override;

    // Asks for the file of "Altro file…"; returns its path, or an empty
    // string when the user gives up. Tests answer through this.
    using FileChooser = std::function<QString(QWidget *parent)>;
    void setFileChooser(FileChooser chooser) { m_chooseFile = std::move(chooser); }

    // The words among the listed ones (which must outlive the dialog)
    // that the word's characters make.
    void showWordsOf(const std::vector<std::u16string> &characters, const WordRecords &listed);

private:
    void fillListChoice();
    void listChosen(int index);
    void selectCurrentChoice();
    void showList();
    void showMissingList(const QString &failure);
    void showRows();
    std::vector<Dictionary::Word> rowsShown() const;
    void copySpellings();
    void saveSpellings();

    std::unique_ptr<Ui::DictionaryDialog> ui;
    TextSaver *m_saver;
    WindowDictionary *m_dictionary;
    PhrasesPage *m_phrases;
    FileChooser m_chooseFile;
    // The selector's entry of the usual list.
    int m_usualEntry = -1;
    std::vector<std::u16string> m_characters;
    const WordRecords *m_listed = nullptr;
    std::vector<Dictionary::Word> m_words;
    std::vector<Dictionary::Word> m_shown;
    QString m_text;
};
