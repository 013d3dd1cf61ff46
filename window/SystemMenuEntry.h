// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>

#include <functional>

class QWidget;

// An entry of our own at the foot of a window's system menu (its icon at
// the top left, Alt+Space), as small Windows utilities have. Only Windows
// has such a menu to add to; elsewhere this does nothing.
//
// The window hands it its native events (QWidget::nativeEvent): the
// entry's command comes there both from the menu Windows tracks for a
// click on the icon, posted, and from the one Qt tracks itself for
// Alt+Space, which Qt hands to the window alone, past every application
// filter.
class SystemMenuEntry : public QObject
{
public:
    // The window must have been shown: the menu belongs to its native
    // window. The text may have an access key ("&Vorteno"), which the menu
    // underlines and opens the entry by.
    SystemMenuEntry(QWidget *window, const QString &text, std::function<void()> action);

    // True where the message was the entry's command, which is then done
    // once the menu has closed.
    bool handleNativeEvent(const QByteArray &eventType, void *message, qintptr *result);

private:
    QWidget *m_window;
    std::function<void()> m_action;
    bool m_added = false;
};
