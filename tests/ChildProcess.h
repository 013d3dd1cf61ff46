// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QElapsedTimer>
#include <QProcess>

#include <functional>

// Starts a child with start(process) and waits up to a minute for its end;
// whether it ended.
//
// Under Wine a child now and then reports no end: waitForFinished() gives
// up at once, in well under a second, with no exit status and nothing from
// Wine. On Windows that start alone, on exactly that sign, is made once
// more and said on the test's output; the same twice in a row fails. Any
// other failure (a child that runs too long, or crashes) fails at once.
inline bool waitForChild(QProcess &process, const std::function<void(QProcess &)> &start)
{
    for (int attempt = 1;; ++attempt) {
        QElapsedTimer clock;
        clock.start();
        start(process);
        if (process.waitForFinished(60000))
            return true;
        const qint64 elapsed = clock.elapsed();
        const QByteArray said = process.readAllStandardError();
        const bool noEnd = elapsed < 1000 && process.error() != QProcess::Timedout && said.isEmpty();
        qWarning("child %s: no end after %lld ms (error %d: %s; state %d); it said: %s",
                 qPrintable(process.program()), elapsed, int(process.error()),
                 qPrintable(process.errorString()), int(process.state()), said.constData());
        process.kill();
        process.waitForFinished(5000);
#ifdef Q_OS_WIN
        if (noEnd && attempt == 1) {
            qWarning("child %s: Wine's child that reports no end; starting it once more",
                     qPrintable(process.program()));
            continue;
        }
#else
        Q_UNUSED(noEnd);
#endif
        return false;
    }
}
