// SPDX-License-Identifier: GPL-3.0-or-later
#include "DictionaryDialog.h"
#include "ui_DictionaryDialog.h"

#include "DictionaryWordsText.h"
#include "ImmediateAccessKeys.h"
#include "PhrasesPage.h"
#include "SuggestedFileName.h"
#include "TextSaver.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QTabBar>

namespace {

const QString NoDictionary = QStringLiteral("Nessun dizionario: installa il pacchetto witalian");

} // namespace

DictionaryDialog::DictionaryDialog(TextSaver *saver, QWidget *parent)
    : QDialog(parent)
    , ui(std::make_unique<Ui::DictionaryDialog>())
    , m_saver(saver)
    , m_phrases(new PhrasesPage(saver, this))
{
    ui->setupUi(this);
    ui->pages->addTab(m_phrases, QStringLiteral("&Frasi"));
    // Chiudi after the page's last control, as after the first page's.
    setTabOrder(m_phrases->lastInTabOrder(), ui->closeButton);
    clickAtOnceOnAccessKeys(this);
    connect(ui->copyButton, &QPushButton::clicked, this, &DictionaryDialog::copySpellings);
    connect(ui->saveButton, &QPushButton::clicked, this, &DictionaryDialog::saveSpellings);
    connect(ui->closeButton, &QPushButton::clicked, this, &QDialog::reject);
}

DictionaryDialog::~DictionaryDialog() = default;

void DictionaryDialog::showWords(std::vector<Dictionary::Word> words, const WordRecords &listed,
                                 const QString &description, const QString &text)
{
    m_words = std::move(words);
    m_text = text;
    ui->countLine->setText(dictionaryCountLine(qsizetype(m_words.size()), timesListed(m_words, listed),
                                               qsizetype(listed.size()), description));
    QStringList rows;
    rows.reserve(qsizetype(m_words.size()));
    for (const Dictionary::Word &word : m_words)
        rows << dictionaryRow(word);
    ui->dictionaryWords->addItems(rows);
    const bool found = !m_words.empty();
    ui->copyButton->setEnabled(found);
    ui->saveButton->setEnabled(found);
    if (found) {
        ui->dictionaryWords->setCurrentRow(0);
        ui->dictionaryWords->setFocus();
    } else {
        ui->closeButton->setFocus();
    }
}

void DictionaryDialog::showPhrases(const DictionaryFile *file, const QString &text)
{
    m_phrases->showPhrasesOf(file, text);
}

// Whatever keeps the system's list from being read, installing it again
// mends it; the reason is added where it says more than that.
void DictionaryDialog::showMissingDictionary(const QString &failure)
{
    QString text = NoDictionary;
    if (!failure.isEmpty() && !failure.startsWith(NoDictionary, Qt::CaseInsensitive))
        text += QLatin1Char('\n') + failure;
    ui->countLine->setText(text);
    ui->dictionaryWords->hide();
    ui->copyButton->hide();
    ui->saveButton->hide();
    ui->pages->removeTab(ui->pages->indexOf(m_phrases));
    ui->pages->tabBar()->hide();
    ui->closeButton->setFocus();
    adjustSize();
}

void DictionaryDialog::copySpellings()
{
    QGuiApplication::clipboard()->setText(dictionarySpellings(m_words).join(QLatin1Char('\n')));
}

void DictionaryDialog::saveSpellings()
{
    m_saver->save(this, suggestedFileName(m_text + QStringLiteral("-parole")),
                  [this] { return dictionarySpellingLines(m_words); });
}
