// SPDX-License-Identifier: GPL-3.0-or-later
#include "WindowBenchmarks.h"

#include "Form1.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <benchmark/benchmark.h>

#include <chrono>

namespace {

// The window without its time slice: events are handed over at every yield.
class EveryYieldForm1 : public Form1
{
protected:
    void yieldToEvents() override { QCoreApplication::processEvents(); }
};

// Drives a shown window the way a user does: text, check box, Calcola.
class WindowRun
{
public:
    WindowRun(Form1 &window, const Workload &workload)
        : m_window(window)
        , m_workload(workload)
        , m_text(child<QLineEdit>("txtString"))
        , m_calculate(child<QPushButton>("Command1"))
        , m_reset(child<QPushButton>("CmdAzzera"))
        , m_result(child<QLabel>("lblRésultat"))
    {
        m_window.show();
        child<QCheckBox>("chkDoublons")->setChecked(workload.excludesDuplicates);
        prepare();
    }

    // Empties the window and types the text again, as before a first run.
    void prepare()
    {
        m_reset->click();
        m_text->setText(QString::fromStdU16String(m_workload.joinedText()));
        // A user clicks once the window is up: its first frame drawn, and
        // what it does in the moment after (a turn of the loop each).
        for (int turn = 0; turn < 4; ++turn)
            QCoreApplication::processEvents();
    }

    // The run happens inside the click handler, so the click returns with it.
    std::chrono::duration<double> click()
    {
        const auto start = std::chrono::steady_clock::now();
        m_calculate->click();
        return std::chrono::steady_clock::now() - start;
    }

    // Empty when the window shows the count the run must end with.
    std::string wrongResult() const
    {
        QString expected = QStringLiteral("Trovate : ") + QString::number(m_workload.expectedFound());
        if (m_workload.excludesDuplicates)
            expected += QStringLiteral(" / ") + QString::number(permutationCount(std::strlen(m_workload.text)));
        if (m_result->text() == expected)
            return {};
        return "the window shows \"" + m_result->text().toStdString() + "\", not \"" + expected.toStdString() + '"';
    }

private:
    template <typename Widget>
    Widget *child(const char *name) const
    {
        return m_window.findChild<Widget *>(QString::fromUtf8(name));
    }

    Form1 &m_window;
    const Workload &m_workload;
    QLineEdit *m_text;
    QPushButton *m_calculate;
    QPushButton *m_reset;
    QLabel *m_result;
};

template <typename Window>
void measureWindow(benchmark::State &state, const Workload &workload)
{
    Window window;
    WindowRun run(window, workload);
    for (auto _ : state) {
        state.SetIterationTime(run.click().count());
        const std::string wrong = run.wrongResult();
        if (!wrong.empty()) {
            state.SkipWithError(wrong.c_str());
            break;
        }
        run.prepare();
    }
}

} // namespace

std::string WindowBenchmarks::sliceName(const Workload &workload)
{
    return "window/" + workload.name() + "/slice";
}

std::string WindowBenchmarks::everyYieldName(const Workload &workload)
{
    return "window/" + workload.name() + "/every_yield";
}

void WindowBenchmarks::registerAll()
{
    for (const Workload &workload : WindowWorkloads) {
        benchmark::RegisterBenchmark(sliceName(workload).c_str(), measureWindow<Form1>, workload)
            ->Unit(benchmark::kMillisecond)
            ->UseManualTime();
        benchmark::RegisterBenchmark(everyYieldName(workload).c_str(), measureWindow<EveryYieldForm1>, workload)
            ->Unit(benchmark::kMillisecond)
            ->UseManualTime();
    }
}

PeakMemory WindowBenchmarks::peakMemoryOfOneRun(const Workload &workload)
{
    Form1 window;
    WindowRun run(window, workload);
    return measurePeakMemory([&run] { run.click(); });
}

PeakMemory WindowBenchmarks::peakMemoryOfRepeatedRun(const Workload &workload)
{
    Form1 window;
    WindowRun run(window, workload);
    run.click();
    run.prepare();
    return measurePeakMemory([&run] { run.click(); });
}

std::optional<double> WindowBenchmarks::secondsOfFirstRun(const Workload &workload)
{
    Form1 window;
    WindowRun run(window, workload);
    const double seconds = run.click().count();
    if (!run.wrongResult().empty())
        return std::nullopt;
    return seconds;
}
