// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "RunState.h"
#include "WindowDictionary.h"
#include "WordListModel.h"

#include <QElapsedTimer>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Ui {
class Form1;
}

class QKeyEvent;
class SystemMenuEntry;
class TextSaver;
class WordListMenu;

// Vorteno's only window: lists the permutations of the text typed into it.
class Form1 : public QWidget
{
    Q_OBJECT

public:
    explicit Form1(QWidget *parent = nullptr);
    ~Form1() override;

    // What the window keeps of the current or the last run.
    const RunState &runState() const { return m_run; }

    // Where the window's dictionary comes from (by default the system's
    // list); what was opened before is let go.
    void setDictionaryOpener(WindowDictionary::Opener opener);

protected:
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    bool nativeEvent(const QByteArray &eventType, void *message, qintptr *result) override;

    // Called once at the end of every generator call. Hands pending events
    // to the window at most every few milliseconds: a call costs far less
    // than processing events does. Tests override it to act at a yield.
    virtual void yieldToEvents();

private:
    void compute();
    std::optional<std::vector<std::u16string>> acceptedText();
    void prepareFirstRun();
    void beginRun(const std::vector<std::u16string> &characters);
    bool generate(std::vector<std::u16string> characters);
    void endRun();
    void openDictionaryWhenIdle();
    void showDictionaryWords();
    void ShowFoundCount();
    void clearResults();
    void reset();
    void selectInputMode();
    void keepOptionGroupTabStopAtSelection();
    void unload();

    // True when the key is to be discarded.
    bool filterKeyPress(const QKeyEvent &event);
    void convertToUpperCase();

    std::unique_ptr<Ui::Form1> ui;
    WordListModel m_words;
    // Made when the window is idle before its first run, which takes it.
    WordStore m_firstRunStore;
    TextSaver *m_saver;
    WordListMenu *m_listMenu = nullptr;
    SystemMenuEntry *m_systemMenuEntry = nullptr;
    WindowDictionary m_dictionary;
    QTimer *Timer1;
    RunState m_run;
    QElapsedTimer m_sinceEvents;
    int m_yieldsSinceClockReading = 0;
    // Disabling Calcola and hiding the list move the focus; unless the user
    // moves it during the run, it goes back where it was.
    QPointer<QWidget> m_focusBeforeRun;
    QPointer<QWidget> m_focusDuringRun;
    bool m_unloaded = false;
    bool m_running = false;
    // The dictionary's idle moment came during a run: it opens after it.
    bool m_dictionaryAfterRun = false;
};
