// SPDX-License-Identifier: GPL-3.0-or-later
#include "DictionaryDialogBenchmarks.h"

#include "DictionaryDialog.h"
#include "DictionaryFile.h"
#include "Form1.h"

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>
#include <QWidget>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <optional>

namespace {

const char *const ItalianList = "/usr/share/dict/italian";
// Eight letters, all different, six of whose arrangements are words of witalian.
constexpr const char *Word = "PIRATESO";
constexpr double TargetSeconds = 0.050;

// Closes the dictionary's dialog once its first frame is out, and keeps the
// time from the entry's trigger to then, and what the dialog showed.
class FirstFrameCloser : public QObject
{
public:
    FirstFrameCloser() { qApp->installEventFilter(this); }
    ~FirstFrameCloser() override { qApp->removeEventFilter(this); }

    void start()
    {
        m_seconds.reset();
        m_closing = false;
        m_sinceTrigger.start();
    }

    std::optional<double> seconds() const { return m_seconds; }
    int rows() const { return m_rows; }
    QString countLine() const { return m_countLine; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        auto *dialog = event->type() == QEvent::Paint ? qobject_cast<DictionaryDialog *>(watched) : nullptr;
        if (dialog && !m_closing) {
            m_closing = true;
            // The frame is shown when the drawing returns, before this.
            QTimer::singleShot(0, dialog, [this, dialog] {
                m_seconds = double(m_sinceTrigger.nsecsElapsed()) / 1e9;
                m_rows = dialog->findChild<QListWidget *>(QStringLiteral("dictionaryWords"))->count();
                m_countLine = dialog->findChild<QLabel *>(QStringLiteral("countLine"))->text();
                dialog->reject();
            });
        }
        return false;
    }

private:
    QElapsedTimer m_sinceTrigger;
    std::optional<double> m_seconds;
    bool m_closing = false;
    int m_rows = 0;
    QString m_countLine;
};

std::size_t expectedRows()
{
    QString failure;
    const std::unique_ptr<DictionaryFile> file = DictionaryFile::open(QString(), &failure);
    if (!file)
        return 0;
    Dictionary::Query query;
    for (const char *c = Word; *c; ++c)
        query.characters.emplace_back(1, char16_t(*c));
    return file->dictionary().wordsAmong(query).size();
}

void open(benchmark::State &state, bool listRead)
{
    Form1 window;
    window.show();
    window.findChild<QLineEdit *>(QStringLiteral("txtString"))->setText(QString::fromLatin1(Word));
    window.findChild<QPushButton *>(QStringLiteral("Command1"))->click();
    QCoreApplication::processEvents();
    QAction *entry = window.findChild<QAction *>(QStringLiteral("actionParoleDelDizionario"));
    const int rows = int(expectedRows());
    FirstFrameCloser closer;
    // Once before timing: the dictionary is opened then if the window's
    // idle moment has not come yet.
    closer.start();
    entry->trigger();
    for (auto _ : state) {
        if (!listRead)
            window.setDictionaryOpener([](QString *failure) { return DictionaryFile::open(QString(), failure); });
        closer.start();
        entry->trigger();
        const std::optional<double> seconds = closer.seconds();
        if (!seconds || rows == 0 || closer.rows() != rows || !closer.countLine().contains(QStringLiteral(" su 40.320 ("))) {
            state.SkipWithError(("the dialog showed " + std::to_string(closer.rows()) + " rows, not "
                                 + std::to_string(rows) + ": " + closer.countLine().toStdString())
                                    .c_str());
            break;
        }
        state.SetIterationTime(*seconds);
    }
}

} // namespace

std::string DictionaryDialogBenchmarks::openName(bool listRead)
{
    return std::string("dictionary_dialog/") + Word + (listRead ? "/open" : "/open_reading_the_list");
}

void DictionaryDialogBenchmarks::registerAll()
{
    if (!QFileInfo::exists(QString::fromLatin1(ItalianList))) {
        std::printf("%s is missing (Debian: witalian): the dictionary dialog's benchmark is left out\n", ItalianList);
        return;
    }
    for (bool listRead : {true, false}) {
        benchmark::RegisterBenchmark(openName(listRead).c_str(), open, listRead)
            ->Unit(benchmark::kMillisecond)
            ->UseManualTime();
    }
}

void DictionaryDialogBenchmarks::printTarget(const ResultCollector &results)
{
    const std::optional<double> read = results.seconds(openName(true));
    const std::optional<double> unread = results.seconds(openName(false));
    if (!read && !unread)
        return;
    std::printf("\nTargets, the dictionary's dialog (%s, 40,320 words listed)\n", Word);
    const auto printLine = [](const char *what, std::optional<double> seconds) {
        char figure[32] = "-";
        if (seconds)
            std::snprintf(figure, sizeof figure, "%.3f ms", *seconds * 1e3);
        std::printf("  %-62s %14s  %s\n", what, figure,
                    !seconds ? "not measured" : *seconds <= TargetSeconds ? "met" : "MISSED");
    };
    printLine("dialog open in at most 50 ms (entry to first frame)", read);
    printLine("the same before the idle moment has read the list", unread);
}
