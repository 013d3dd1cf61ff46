// SPDX-License-Identifier: GPL-3.0-or-later
#include "DictionaryDialog.h"
#include "ui_DictionaryDialog.h"

#include "DictionaryFile.h"
#include "DictionaryWordsText.h"
#include "ImmediateAccessKeys.h"
#include "PhrasesPage.h"
#include "SuggestedFileName.h"
#include "TextSaver.h"
#include "UserCharacters.h"
#include "WindowDictionary.h"
#include "WordListRegistry.h"
#include "WordPattern.h"

#include <QClipboard>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QStandardItemModel>
#include <QStandardPaths>
#include <QTabBar>

#include <algorithm>

namespace {

const QString NoDictionary = QStringLiteral("Nessun dizionario: installa il pacchetto witalian");
const QString OtherFile = QStringLiteral("Altro file…");

// What an entry of the selector stands for.
constexpr int ChoiceRole = Qt::UserRole;
constexpr int OtherFileRole = Qt::UserRole + 1;

// The same list whatever path names it (/usr/share/dict/words is a link).
QString samePath(const QString &path)
{
    const QString canonical = QFileInfo(path).canonicalFilePath();
    return canonical.isEmpty() ? path : canonical;
}

QString chooseFileInDialog(QWidget *parent)
{
#ifdef Q_OS_WIN
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    const QString folder = QDir(documents).exists() ? documents : QDir::homePath();
#else
    const QString lists = WordListRegistry::systemListFolder();
    const QString folder = QDir(lists).exists() ? lists : QDir::homePath();
#endif
    return QFileDialog::getOpenFileName(parent, QStringLiteral("Scegli un dizionario"), folder,
                                        QStringLiteral("Tutti i file (*);;Testo (*.txt)"));
}

} // namespace

DictionaryDialog::DictionaryDialog(TextSaver *saver, WindowDictionary *dictionary, QWidget *parent)
    : QDialog(parent)
    , ui(std::make_unique<Ui::DictionaryDialog>())
    , m_saver(saver)
    , m_dictionary(dictionary)
    , m_phrases(new PhrasesPage(saver, this))
    , m_chooseFile(chooseFileInDialog)
{
    ui->setupUi(this);
    ui->pages->addTab(m_phrases, QStringLiteral("&Frasi"));
    // Chiudi after the page's last control, as after the first page's.
    setTabOrder(m_phrases->lastInTabOrder(), ui->closeButton);
    clickAtOnceOnAccessKeys(this);
    connect(ui->copyButton, &QPushButton::clicked, this, &DictionaryDialog::copySpellings);
    connect(ui->saveButton, &QPushButton::clicked, this, &DictionaryDialog::saveSpellings);
    connect(ui->closeButton, &QPushButton::clicked, this, &QDialog::reject);
    connect(ui->schemaField, &QLineEdit::textChanged, this, &DictionaryDialog::showRows);
    // Only what the user picks: filling the selector picks nothing.
    connect(ui->listChoice, &QComboBox::activated, this, &DictionaryDialog::listChosen);
}

DictionaryDialog::~DictionaryDialog()
{
    // The search reads the list, which the window keeps: it ends first.
    m_phrases->showPhrasesOf(nullptr, m_text);
}

void DictionaryDialog::showWordsOf(const std::vector<std::u16string> &characters, const WordRecords &listed)
{
    m_characters = characters;
    m_listed = &listed;
    m_text.clear();
    for (const std::u16string &character : characters)
        m_text += QString::fromStdU16String(character);
    fillListChoice();
    showList();
    if (!m_shown.empty()) {
        ui->dictionaryWords->setCurrentRow(0);
        ui->dictionaryWords->setFocus();
    } else {
        ui->closeButton->setFocus();
    }
}

// Every list the system registered, those it cannot use disabled with the
// reason; the file chosen, if one was; and "Altro file…".
void DictionaryDialog::fillListChoice()
{
    QComboBox *choice = ui->listChoice;
    choice->clear();
    const QString usualPath =
        m_dictionary->opensTheSystemsList() ? samePath(WordListRegistry::defaultListPath()) : QString();
    m_usualEntry = -1;
    const WordListRegistry registry;
    for (const RegisteredList &list : registry.lists()) {
        QString label = !list.language.isEmpty() ? list.language : !list.hashName.isEmpty() ? list.hashName : list.package;
        if (!list.usable())
            label += QStringLiteral(": ") + list.problem;
        choice->addItem(label);
        if (!list.hashName.isEmpty())
            choice->setItemData(choice->count() - 1, WordListChoice::registered(list.hashName).setting(), ChoiceRole);
        if (!list.usable()) {
            auto *model = static_cast<QStandardItemModel *>(choice->model());
            model->item(choice->count() - 1)->setEnabled(false);
        } else if (m_usualEntry < 0 && !usualPath.isEmpty() && samePath(list.path) == usualPath) {
            m_usualEntry = choice->count() - 1;
        }
    }
    // The usual list, where the system registered it, is that entry.
    if (m_usualEntry < 0) {
        const QString usual = m_dictionary->opensTheSystemsList()
            ? QStringLiteral("Predefinito (%1)").arg(WordListRegistry::nameOf(WordListRegistry::defaultListPath()))
            : QStringLiteral("Predefinito");
        choice->insertItem(0, usual, WordListChoice().setting());
        m_usualEntry = 0;
    }
    const WordListChoice chosen = m_dictionary->choice();
    if (chosen.kind == WordListChoice::Kind::File) {
        choice->addItem(QFileInfo(chosen.name).fileName(), chosen.setting());
        choice->setItemData(choice->count() - 1, QDir::toNativeSeparators(chosen.name), Qt::ToolTipRole);
    }
    choice->addItem(OtherFile);
    choice->setItemData(choice->count() - 1, true, OtherFileRole);
    selectCurrentChoice();
}

void DictionaryDialog::selectCurrentChoice()
{
    const WordListChoice chosen = m_dictionary->choice();
    ui->listChoice->setCurrentIndex(chosen.kind == WordListChoice::Kind::Usual
                                        ? m_usualEntry
                                        : ui->listChoice->findData(chosen.setting(), ChoiceRole));
}

void DictionaryDialog::listChosen(int index)
{
    WordListChoice chosen;
    if (ui->listChoice->itemData(index, OtherFileRole).toBool()) {
        const QString path = m_chooseFile(this);
        if (path.isEmpty()) {
            selectCurrentChoice();
            return;
        }
        chosen = WordListChoice::file(path);
    } else {
        chosen = WordListChoice::fromSetting(ui->listChoice->itemData(index, ChoiceRole).toString());
    }
    if (chosen == m_dictionary->choice() && m_dictionary->file()) {
        selectCurrentChoice();
        return;
    }
    // The search reads the list that is about to go.
    m_phrases->showPhrasesOf(nullptr, m_text);
    m_dictionary->choose(chosen);
    fillListChoice();
    showList();
}

void DictionaryDialog::showList()
{
    const DictionaryFile *file = m_dictionary->file();
    if (!file) {
        showMissingList(m_dictionary->failure());
        return;
    }
    m_words = file->dictionary().wordsAmong({m_characters, 0, true});
    for (QWidget *shown : std::initializer_list<QWidget *>{ui->dictionaryWords, ui->copyButton, ui->saveButton,
                                                           ui->schemaLabel, ui->schemaField})
        shown->show();
    if (ui->pages->indexOf(m_phrases) < 0)
        ui->pages->addTab(m_phrases, QStringLiteral("&Frasi"));
    ui->pages->tabBar()->show();
    m_phrases->showPhrasesOf(file, m_text);
    showRows();
}

// Whatever keeps the system's list from being read, installing it again
// mends it; the reason is added where it says more than that. Another
// list says only why.
void DictionaryDialog::showMissingList(const QString &failure)
{
    m_words.clear();
    m_shown.clear();
    QString text = failure;
    if (m_dictionary->choice().kind == WordListChoice::Kind::Usual) {
        text = NoDictionary;
        if (!failure.isEmpty() && !failure.startsWith(NoDictionary, Qt::CaseInsensitive))
            text += QLatin1Char('\n') + failure;
    }
    ui->countLine->setText(text);
    for (QWidget *hidden : std::initializer_list<QWidget *>{ui->dictionaryWords, ui->copyButton, ui->saveButton,
                                                            ui->schemaLabel, ui->schemaField})
        hidden->hide();
    ui->dictionaryWords->clear();
    if (const int page = ui->pages->indexOf(m_phrases); page >= 0)
        ui->pages->removeTab(page);
    ui->pages->tabBar()->hide();
}

// The words whose spellings fit the pattern. One shorter than the word
// leaves the places after it free, so the rows narrow as the user types.
std::vector<Dictionary::Word> DictionaryDialog::rowsShown() const
{
    std::vector<std::u16string> places = userCharacters(ui->schemaField->text());
    if (places.empty())
        return m_words;
    if (places.size() > m_characters.size())
        return {};
    places.resize(m_characters.size(), u"?");
    const WordPattern pattern(places);
    std::vector<Dictionary::Word> shown;
    for (const Dictionary::Word &word : m_words) {
        if (std::any_of(word.spellings.begin(), word.spellings.end(),
                        [&](const Dictionary::Spelling &spelling) { return pattern.fits(spelling.text); }))
            shown.push_back(word);
    }
    return shown;
}

void DictionaryDialog::showRows()
{
    const DictionaryFile *file = m_dictionary->file();
    if (!file)
        return;
    m_shown = rowsShown();
    const QString schema = ui->schemaField->text();
    QString countLine = dictionaryCountLine(qsizetype(m_shown.size()), timesListed(m_shown, *m_listed),
                                            qsizetype(m_listed->size()), file->description(), schema);
    const std::size_t places = userCharacters(schema).size();
    if (places > m_characters.size())
        countLine += QStringLiteral("\nLo schema ha %1 caratteri, la parola %2.").arg(places).arg(m_characters.size());
    ui->countLine->setText(countLine);
    QStringList rows;
    rows.reserve(qsizetype(m_shown.size()));
    for (const Dictionary::Word &word : m_shown)
        rows << dictionaryRow(word);
    ui->dictionaryWords->clear();
    ui->dictionaryWords->addItems(rows);
    if (!rows.isEmpty())
        ui->dictionaryWords->setCurrentRow(0);
    const bool found = !m_shown.empty();
    ui->copyButton->setEnabled(found);
    ui->saveButton->setEnabled(found);
}

void DictionaryDialog::copySpellings()
{
    QGuiApplication::clipboard()->setText(dictionarySpellings(m_shown).join(QLatin1Char('\n')));
}

void DictionaryDialog::saveSpellings()
{
    m_saver->save(this, suggestedFileName(m_text + QStringLiteral("-parole")),
                  [this] { return dictionarySpellingLines(m_shown); });
}
