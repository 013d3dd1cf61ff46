// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Dictionary.h"
#include "WordRecords.h"

#include <QDialog>

#include <memory>
#include <vector>

namespace Ui {
class DictionaryDialog;
}

class DictionaryFile;
class PhrasesPage;
class TextSaver;

// Which of the list's words are words of the dictionary, with the
// dictionary's spellings; they can be copied and saved as the list can.
class DictionaryDialog : public QDialog
{
    Q_OBJECT

public:
    // Saves through the saver, the way the list itself is saved.
    DictionaryDialog(TextSaver *saver, QWidget *parent);
    ~DictionaryDialog() override;

    // The words found among the listed ones, made of text.
    void showWords(std::vector<Dictionary::Word> words, const WordRecords &listed, const QString &description,
                   const QString &text);
    // The page of the phrases the text's letters make, from that list.
    void showPhrases(const DictionaryFile *file, const QString &text);
    // Why there is no dictionary to look in.
    void showMissingDictionary(const QString &failure);

private:
    void copySpellings();
    void saveSpellings();

    std::unique_ptr<Ui::DictionaryDialog> ui;
    TextSaver *m_saver;
    PhrasesPage *m_phrases;
    std::vector<Dictionary::Word> m_words;
    QString m_text;
};
