// SPDX-License-Identifier: GPL-3.0-or-later
#include "WordListMenu.h"

#include "AboutVorteno.h"
#include "SuggestedFileName.h"
#include "TextSaver.h"
#include "WordListText.h"

#include <QAbstractItemView>
#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QMenu>
#include <QShortcut>

WordListMenu::WordListMenu(QAbstractItemView *list, TextSaver *saver)
    : QObject(list)
    , m_list(list)
    , m_menu(new QMenu(list))
    , m_copy(addEntry(QStringLiteral("&Copia"), QKeySequence::Copy))
    , m_copyAll(addEntry(QStringLiteral("Copia &tutto"), QKeySequence()))
    , m_save(addEntry(QStringLiteral("&Salva elenco…"), QKeySequence::Save))
    , m_saver(saver)
{
    // The last entries open windows of their own.
    m_menu->addSeparator();
    m_dictionaryWords = addEntry(QStringLiteral("&Parole del dizionario…"), QKeySequence());
    m_about = addEntry(QStringLiteral("&Informazioni su Vorteno…"), QKeySequence());
    m_about->setObjectName(QStringLiteral("actionInformazioni"));
    connect(m_about, &QAction::triggered, this, [this] { showAboutVorteno(m_list->window()); });
    m_copy->setObjectName(QStringLiteral("actionCopia"));
    m_copyAll->setObjectName(QStringLiteral("actionCopiaTutto"));
    m_save->setObjectName(QStringLiteral("actionSalvaElenco"));
    m_dictionaryWords->setObjectName(QStringLiteral("actionParoleDelDizionario"));
    connect(m_copy, &QAction::triggered, this, &WordListMenu::copy);
    connect(m_copyAll, &QAction::triggered, this, &WordListMenu::copyAll);
    connect(m_save, &QAction::triggered, this, &WordListMenu::save);
    connect(m_dictionaryWords, &QAction::triggered, this, &WordListMenu::dictionaryWordsRequested);

    // Right click and the Menu key come as a context menu request; X11 has
    // no such key as Shift+F10, so it is a shortcut of the list's own.
    m_list->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_list, &QWidget::customContextMenuRequested, this, &WordListMenu::popupAt);
    auto *shiftF10 = new QShortcut(QKeySequence(Qt::SHIFT | Qt::Key_F10), m_list, nullptr, nullptr, Qt::WidgetShortcut);
    connect(shiftF10, &QShortcut::activated, this, &WordListMenu::popupAtCurrentItem);

    QAbstractItemModel *model = m_list->model();
    connect(model, &QAbstractItemModel::modelReset, this, &WordListMenu::updateEntries);
    connect(model, &QAbstractItemModel::rowsInserted, this, &WordListMenu::updateEntries);
    connect(model, &QAbstractItemModel::rowsRemoved, this, &WordListMenu::updateEntries);
    connect(m_list->selectionModel(), &QItemSelectionModel::selectionChanged, this, &WordListMenu::updateEntries);
    updateEntries();
}

// The keys act only while the list has the focus: in the text box the same
// keys keep doing what they do there.
QAction *WordListMenu::addEntry(const QString &text, const QKeySequence &keys)
{
    QAction *action = m_menu->addAction(text);
    action->setShortcut(keys);
    action->setShortcutContext(Qt::WidgetShortcut);
    m_list->addAction(action);
    return action;
}

void WordListMenu::updateEntries()
{
    const bool hasWords = m_list->model()->rowCount() > 0;
    m_copy->setEnabled(m_list->selectionModel()->hasSelection());
    m_copyAll->setEnabled(hasWords);
    m_save->setEnabled(hasWords);
    m_dictionaryWords->setEnabled(hasWords && m_listCanHoldWords());
}

void WordListMenu::setListCanHoldWords(std::function<bool()> canHoldWords)
{
    m_listCanHoldWords = std::move(canHoldWords);
    updateEntries();
}

void WordListMenu::popupAt(const QPoint &viewportPosition)
{
    m_menu->popup(m_list->viewport()->mapToGlobal(viewportPosition));
}

void WordListMenu::popupAtCurrentItem()
{
    const QRect item = m_list->visualRect(m_list->currentIndex());
    popupAt(item.isValid() ? item.center() : m_list->viewport()->rect().center());
}

void WordListMenu::copy()
{
    const QModelIndexList selected = m_list->selectionModel()->selectedIndexes();
    if (!selected.isEmpty())
        QGuiApplication::clipboard()->setText(selected.first().data().toString());
}

void WordListMenu::copyAll()
{
    QGuiApplication::clipboard()->setText(wordListJoined(*m_list->model()));
}

// The list's first word is the word itself.
void WordListMenu::save()
{
    const QAbstractItemModel &words = *m_list->model();
    m_saver->save(m_list->window(), suggestedFileName(words.index(0, 0).data().toString()),
                  [&words] { return wordListLines(words); });
}
