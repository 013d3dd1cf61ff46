// SPDX-License-Identifier: GPL-3.0-or-later
#include "SystemMenuEntry.h"

#include <QTimer>
#include <QWidget>

#ifdef Q_OS_WIN
#include <windows.h>
#endif

namespace {

#ifdef Q_OS_WIN
// System commands of a program's own sit below 0xF000, with their four low
// bits clear.
constexpr UINT_PTR EntryCommand = 0x0010;
#endif

} // namespace

SystemMenuEntry::SystemMenuEntry(QWidget *window, const QString &text, std::function<void()> action)
    : QObject(window)
    , m_window(window)
    , m_action(std::move(action))
{
#ifdef Q_OS_WIN
    HMENU menu = GetSystemMenu(reinterpret_cast<HWND>(m_window->winId()), FALSE);
    if (!menu)
        return;
    AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
    m_added = AppendMenuW(menu, MF_STRING, EntryCommand, reinterpret_cast<const wchar_t *>(text.utf16()));
#else
    Q_UNUSED(text);
#endif
}

bool SystemMenuEntry::handleNativeEvent(const QByteArray &eventType, void *message, qintptr *result)
{
#ifdef Q_OS_WIN
    const MSG *msg = static_cast<const MSG *>(message);
    if (!m_added || eventType != "windows_generic_MSG" || msg->message != WM_SYSCOMMAND
        || (msg->wParam & 0xFFF0) != EntryCommand)
        return false;
    // Out of the menu's own loop first, as the menu's other commands are.
    QTimer::singleShot(0, m_window, m_action);
    // Nothing says every caller passes one.
    if (result)
        *result = 0;
    return true;
#else
    Q_UNUSED(eventType);
    Q_UNUSED(message);
    Q_UNUSED(result);
    return false;
#endif
}
