// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QAbstractNativeEventFilter>
#include <QObject>
#include <QString>

#include <functional>

class QWidget;

// An entry of our own at the foot of a window's system menu (its icon at
// the top left, Alt+Space), as small Windows utilities have. Only Windows
// has such a menu to add to; elsewhere this does nothing.
class SystemMenuEntry : public QObject, public QAbstractNativeEventFilter
{
public:
    // The window must have been shown: the menu belongs to its native window.
    SystemMenuEntry(QWidget *window, const QString &text, std::function<void()> action);
    ~SystemMenuEntry() override;

    bool nativeEventFilter(const QByteArray &eventType, void *message, qintptr *result) override;

private:
    QWidget *m_window;
    std::function<void()> m_action;
};
