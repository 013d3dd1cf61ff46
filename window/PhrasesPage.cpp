// SPDX-License-Identifier: GPL-3.0-or-later
#include "PhrasesPage.h"

#include "DictionaryFile.h"
#include "PhraseSearch.h"
#include "SuggestedFileName.h"
#include "TextSaver.h"
#include "WordListText.h"

#include <QClipboard>
#include <QFormLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QLocale>
#include <QMutexLocker>
#include <QPushButton>
#include <QSpinBox>
#include <QThread>
#include <QVBoxLayout>

namespace {

// Often enough for rows to seem to come one by one, seldom enough that a
// long answer costs the window little.
constexpr int TakeFoundMilliseconds = 30;
constexpr int DefaultMostWords = 3;

QString phrasesCounted(qsizetype phrases)
{
    return QStringLiteral("%1 %2").arg(QLocale(QLocale::Italian).toString(qlonglong(phrases)),
                                       phrases == 1 ? QStringLiteral("frase") : QStringLiteral("frasi"));
}

QPushButton *button(const QString &text, QWidget *parent)
{
    auto *pushButton = new QPushButton(text, parent);
    pushButton->setAutoDefault(false);
    return pushButton;
}

} // namespace

PhrasesPage::PhrasesPage(TextSaver *saver, QWidget *parent)
    : QWidget(parent)
    , m_saver(saver)
    , m_mostWords(new QSpinBox(this))
    , m_shortest(new QSpinBox(this))
    , m_countLine(new QLabel(this))
    , m_phrases(new QListWidget(this))
    , m_copyButton(button(QStringLiteral("&Copia"), this))
    , m_saveButton(button(QStringLiteral("&Salva…"), this))
    , m_stopButton(button(QStringLiteral("Fe&rma"), this))
{
    setObjectName(QStringLiteral("phrasesPage"));
    m_mostWords->setObjectName(QStringLiteral("mostWords"));
    m_shortest->setObjectName(QStringLiteral("shortestWord"));
    m_countLine->setObjectName(QStringLiteral("phrasesCountLine"));
    m_phrases->setObjectName(QStringLiteral("phrases"));
    m_stopButton->setObjectName(QStringLiteral("stopButton"));
    m_copyButton->setObjectName(QStringLiteral("copyPhrasesButton"));
    m_saveButton->setObjectName(QStringLiteral("savePhrasesButton"));

    // The window's word has at most eight characters.
    m_mostWords->setRange(1, 8);
    m_mostWords->setValue(DefaultMostWords);
    m_shortest->setRange(1, 8);
    m_shortest->setValue(1);
    // A spin box is a line edit to a screen reader: it says its own name.
    m_mostWords->setAccessibleName(QStringLiteral("Parole per frase, al massimo"));
    m_shortest->setAccessibleName(QStringLiteral("Lettere per parola, al minimo"));
    m_phrases->setAccessibleName(QStringLiteral("Frasi del dizionario"));
    m_phrases->setUniformItemSizes(true);
    m_phrases->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_countLine->setTextFormat(Qt::PlainText);
    m_countLine->setWordWrap(true);

    auto *controls = new QFormLayout;
    auto *mostWordsLabel = new QLabel(QStringLiteral("Parole per frase, al &massimo:"), this);
    mostWordsLabel->setBuddy(m_mostWords);
    auto *shortestLabel = new QLabel(QStringLiteral("Lettere per parola, al mi&nimo:"), this);
    shortestLabel->setBuddy(m_shortest);
    controls->addRow(mostWordsLabel, m_mostWords);
    controls->addRow(shortestLabel, m_shortest);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(m_copyButton);
    buttons->addWidget(m_saveButton);
    buttons->addStretch();
    buttons->addWidget(m_stopButton);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(controls);
    layout->addWidget(m_countLine);
    layout->addWidget(m_phrases);
    layout->addLayout(buttons);
    setTabOrder(m_mostWords, m_shortest);
    setTabOrder(m_shortest, m_phrases);
    setTabOrder(m_phrases, m_copyButton);
    setTabOrder(m_copyButton, m_saveButton);
    setTabOrder(m_saveButton, m_stopButton);

    m_stopButton->setEnabled(false);
    m_copyButton->setEnabled(false);
    m_saveButton->setEnabled(false);
    connect(m_mostWords, &QSpinBox::valueChanged, this, [this] {
        if (m_started)
            start();
    });
    connect(m_shortest, &QSpinBox::valueChanged, this, [this] {
        if (m_started)
            start();
    });
    connect(m_stopButton, &QPushButton::clicked, this, &PhrasesPage::stop);
    connect(m_copyButton, &QPushButton::clicked, this, &PhrasesPage::copyPhrases);
    connect(m_saveButton, &QPushButton::clicked, this, &PhrasesPage::savePhrases);
    m_takeFound.setInterval(TakeFoundMilliseconds);
    connect(&m_takeFound, &QTimer::timeout, this, &PhrasesPage::takeFound);
}

PhrasesPage::~PhrasesPage()
{
    m_stopping = true;
    if (m_thread) {
        m_thread->wait();
        delete m_thread;
    }
}

QWidget *PhrasesPage::lastInTabOrder() const
{
    return m_stopButton;
}

void PhrasesPage::showPhrasesOf(const DictionaryFile *file, const QString &text)
{
    if (m_thread) {
        m_stopping = true;
        m_thread->wait();
        delete m_thread;
        m_thread = nullptr;
        m_takeFound.stop();
        // Its end, still on the way, is no one's now.
        ++m_generation;
    }
    m_file = file;
    m_text = text;
    m_started = false;
    if (m_file && isVisible())
        start();
}

void PhrasesPage::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (!m_started && m_file)
        start();
}

void PhrasesPage::start()
{
    m_started = true;
    m_stopping = true;
    if (m_thread) {
        m_thread->wait();
        delete m_thread;
        m_thread = nullptr;
    }
    m_stopping = false;
    m_stopped = false;
    m_found.clear();
    m_phrases->clear();
    m_refusal.clear();

    const PhraseText read = readPhraseText(m_text);
    if (read.refusal != PhraseText::Refusal::None) {
        m_refusal = QStringLiteral("Nessuna frase: %1 non è fatta solo di lettere").arg(m_text);
        ended();
        return;
    }
    PhraseQuery query;
    query.letters = read.letters;
    query.mostWords = std::size_t(m_mostWords->value());
    query.shortestWord = std::size_t(m_shortest->value());
    const std::string_view list = m_file->text();
    m_thread = QThread::create([this, list, query] {
        PhraseSearch search(list, query);
        QString line;
        search.run({[&](const std::vector<std::u16string_view> &words) {
                        line.clear();
                        for (const std::u16string_view word : words) {
                            if (!line.isEmpty())
                                line += QLatin1Char(' ');
                            line += QStringView(word.data(), qsizetype(word.size()));
                        }
                        {
                            const QMutexLocker locker(&m_foundLock);
                            m_found << line;
                        }
                        if (m_afterEachPhrase)
                            m_afterEachPhrase();
                        return !m_stopping;
                    },
                    [this] { return !m_stopping.load(); }});
    });
    // A search left for a new one may still have its end on the way.
    connect(m_thread, &QThread::finished, this, [this, generation = ++m_generation] {
        if (generation == m_generation)
            ended();
    });
    m_stopButton->setEnabled(true);
    showCount();
    m_takeFound.start();
    m_thread->start();
}

void PhrasesPage::stop()
{
    if (!m_thread)
        return;
    m_stopped = true;
    m_stopping = true;
}

void PhrasesPage::takeFound()
{
    QStringList found;
    {
        const QMutexLocker locker(&m_foundLock);
        found.swap(m_found);
    }
    if (found.isEmpty())
        return;
    const bool first = m_phrases->count() == 0;
    m_phrases->addItems(found);
    if (first)
        m_phrases->setCurrentRow(0);
    m_copyButton->setEnabled(true);
    m_saveButton->setEnabled(true);
    showCount();
}

void PhrasesPage::ended()
{
    m_takeFound.stop();
    if (m_thread) {
        m_thread->wait();
        delete m_thread;
        m_thread = nullptr;
    }
    // Ferma had the focus: it goes where the phrases are.
    const bool stopHadFocus = m_stopButton->hasFocus();
    m_stopButton->setEnabled(false);
    takeFound();
    if (stopHadFocus)
        m_phrases->setFocus();
    showCount();
    emit searchEnded();
}

void PhrasesPage::showCount()
{
    if (!m_refusal.isEmpty()) {
        m_countLine->setText(m_refusal);
        return;
    }
    const QString counted = phrasesCounted(m_phrases->count());
    const QString description = m_file->description();
    if (m_thread)
        m_countLine->setText(QStringLiteral("Ricerca in corso: %1 finora, %2").arg(counted, description));
    else if (m_stopped)
        m_countLine->setText(QStringLiteral("%1, %2 (ricerca fermata)").arg(counted, description));
    else
        m_countLine->setText(QStringLiteral("%1, %2").arg(counted, description));
}

static QStringList phrasesOf(const QListWidget *list)
{
    QStringList rows;
    for (int row = 0; row < list->count(); ++row)
        rows << list->item(row)->text();
    return rows;
}

void PhrasesPage::copyPhrases()
{
    QGuiApplication::clipboard()->setText(phrasesOf(m_phrases).join(QLatin1Char('\n')));
}

void PhrasesPage::savePhrases()
{
    m_saver->save(window(), suggestedFileName(m_text + QStringLiteral("-frasi")), [this] {
        const QStringList rows = phrasesOf(m_phrases);
        return utf8Lines(rows.size(), [&rows](qsizetype i) { return rows[i]; });
    });
}
