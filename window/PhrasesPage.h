// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QMutex>
#include <QStringList>
#include <QTimer>
#include <QWidget>

#include <atomic>
#include <functional>
#include <memory>

class DictionaryFile;
class QLabel;
class QListWidget;
class QPushButton;
class QSpinBox;
class QThread;
class TextSaver;

// The "Frasi" page of the dictionary's window: every way to split the
// word's letters into words of the dictionary, as vorteno --frasi finds
// them, with the most words a phrase has and the fewest letters a word
// has. The search runs beside the window, which stays free: the rows come
// as they are found, and Ferma ends it.
class PhrasesPage : public QWidget
{
    Q_OBJECT

public:
    PhrasesPage(TextSaver *saver, QWidget *parent);
    ~PhrasesPage() override;

    // The list to look in, which must outlive the page or the next call,
    // and the word; the search starts when the page is shown, at once if it
    // is. A search in the list before ends first; none, for no list.
    void showPhrasesOf(const DictionaryFile *file, const QString &text);
    bool isSearching() const { return m_thread != nullptr; }
    // Called in the search's thread after each phrase: tests hold the
    // search there.
    void setAfterEachPhrase(std::function<void()> hook) { m_afterEachPhrase = std::move(hook); }

    void stop();
    // What Tab leaves the page from.
    QWidget *lastInTabOrder() const;

signals:
    void searchEnded();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void start();
    void takeFound();
    void ended();
    void showCount();
    void copyPhrases();
    void savePhrases();

    TextSaver *m_saver;
    QSpinBox *m_mostWords;
    QSpinBox *m_shortest;
    QLabel *m_countLine;
    QListWidget *m_phrases;
    // In the order they are shown, which a screen reader follows.
    QPushButton *m_copyButton;
    QPushButton *m_saveButton;
    QPushButton *m_stopButton;

    const DictionaryFile *m_file = nullptr;
    QString m_text;
    bool m_started = false;
    quint64 m_generation = 0;
    bool m_stopped = false;
    QString m_refusal;

    // Shared with the search's thread.
    QThread *m_thread = nullptr;
    std::atomic<bool> m_stopping = false;
    QMutex m_foundLock;
    QStringList m_found;
    std::function<void()> m_afterEachPhrase;

    QTimer m_takeFound;
};
