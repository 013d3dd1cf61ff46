// SPDX-License-Identifier: GPL-3.0-or-later
#include "ImmediateAccessKeys.h"

#include <QAbstractButton>
#include <QEvent>
#include <QKeySequence>
#include <QShortcutEvent>
#include <QWidget>

namespace {

class AccessKeyClicker : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::Shortcut)
            return false;
        auto *button = qobject_cast<QAbstractButton *>(watched);
        const auto *shortcut = static_cast<QShortcutEvent *>(event);
        // A key that two controls share only moves the focus: Qt's way.
        if (!button || shortcut->isAmbiguous() || shortcut->key() != QKeySequence::mnemonic(button->text()))
            return false;
        if (!button->isEnabled())
            return true;
        // As animateClick does: an option button takes the focus it would
        // take from the mouse.
        if (button->isCheckable() && (button->focusPolicy() & Qt::ClickFocus))
            button->setFocus(Qt::ShortcutFocusReason);
        button->click();
        return true;
    }
};

} // namespace

void clickAtOnceOnAccessKeys(QWidget *window)
{
    auto *clicker = new AccessKeyClicker(window);
    for (QAbstractButton *button : window->findChildren<QAbstractButton *>())
        button->installEventFilter(clicker);
}
