// SPDX-License-Identifier: GPL-3.0-or-later
#include "AfterFirstPaint.h"

#include <QEvent>
#include <QTimer>
#include <QWidget>

#include <utility>

void AfterFirstPaint::call(QWidget *window, std::function<void()> function)
{
    new AfterFirstPaint(window, std::move(function));
}

AfterFirstPaint::AfterFirstPaint(QWidget *window, std::function<void()> function)
    : QObject(window)
    , m_window(window)
    , m_function(std::move(function))
{
    m_window->installEventFilter(this);
}

// The window's paint event comes while its frame is drawn; the frame is
// shown when the drawing returns, before the timer's turn comes.
bool AfterFirstPaint::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_window && event->type() == QEvent::Paint) {
        m_window->removeEventFilter(this);
        QTimer::singleShot(0, m_window, std::move(m_function));
        deleteLater();
    }
    return false;
}
