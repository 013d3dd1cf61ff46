// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>

#include <functional>

class QWidget;

// Calls a function once, in the first idle moment after a window has been
// painted for the first time: work that can wait then never delays the
// first frame the user sees.
class AfterFirstPaint : public QObject
{
    Q_OBJECT

public:
    // The call goes with the window if the window goes first.
    static void call(QWidget *window, std::function<void()> function);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    AfterFirstPaint(QWidget *window, std::function<void()> function);

    QWidget *m_window;
    std::function<void()> m_function;
};
