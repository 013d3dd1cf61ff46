// SPDX-License-Identifier: GPL-3.0-or-later
#include "ListMenuBenchmarks.h"

#include "Form1.h"
#include "TextSaver.h"

#include <QAction>
#include <QClipboard>
#include <QCoreApplication>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <functional>
#include <string>

namespace {

constexpr const char *Word = "ABCDEFGH";
// 40,320 words of eight letters, each with its line end.
constexpr qint64 ListBytes = 40320 * 9;

// A shown window after a run on the word.
class FilledWindow
{
public:
    FilledWindow()
    {
        m_window.show();
        m_window.findChild<QLineEdit *>(QStringLiteral("txtString"))->setText(QString::fromLatin1(Word));
        m_window.findChild<QPushButton *>(QStringLiteral("Command1"))->click();
        QCoreApplication::processEvents();
    }

    QAction *entry(const char *name) const { return m_window.findChild<QAction *>(QString::fromLatin1(name)); }
    TextSaver *saver() const { return m_window.findChild<TextSaver *>(); }

private:
    Form1 m_window;
};

void measure(benchmark::State &state, QAction *entry, const std::function<std::string()> &wrongResult)
{
    for (auto _ : state) {
        entry->trigger();
        state.PauseTiming();
        const std::string wrong = wrongResult();
        state.ResumeTiming();
        if (!wrong.empty()) {
            state.SkipWithError(wrong.c_str());
            break;
        }
    }
}

void copyAll(benchmark::State &state)
{
    FilledWindow window;
    measure(state, window.entry("actionCopiaTutto"), [] {
        const qsizetype size = QGuiApplication::clipboard()->text().size();
        return size == ListBytes - 1 ? std::string() : "the clipboard holds " + std::to_string(size) + " characters";
    });
}

void save(benchmark::State &state)
{
    FilledWindow window;
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("ABCDEFGH.txt"));
    window.saver()->setPathChooser([path](QWidget *, const QString &) { return path; });
    measure(state, window.entry("actionSalvaElenco"), [path] {
        const qint64 size = QFileInfo(path).size();
        return size == ListBytes ? std::string() : "the file holds " + std::to_string(size) + " bytes";
    });
}

} // namespace

void ListMenuBenchmarks::registerAll()
{
    benchmark::RegisterBenchmark("list_menu/ABCDEFGH/copy_all", copyAll)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("list_menu/ABCDEFGH/save", save)->Unit(benchmark::kMillisecond);
}
