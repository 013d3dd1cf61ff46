// SPDX-License-Identifier: GPL-3.0-or-later
#include "TypedCharacterCode.h"

#include <QKeyEvent>

std::optional<qint16> typedCharacterCode(const QKeyEvent &event)
{
    const int key = event.key();
    if (key == Qt::Key_Backspace)
        return 8;
    // Qt numbers the keys without a character from Key_Escape upwards; the
    // platform may still give some (Delete, Return) a control code as text.
    if (key >= Qt::Key_Escape)
        return std::nullopt;

    const Qt::KeyboardModifiers modifiers = event.modifiers();
    const bool control = modifiers.testFlag(Qt::ControlModifier) && !modifiers.testFlag(Qt::AltModifier);
    if (control && key >= Qt::Key_A && key <= Qt::Key_Z)
        return static_cast<qint16>(key - Qt::Key_A + 1);

    const QString text = event.text();
    if (text.isEmpty())
        return std::nullopt;
    return static_cast<qint16>(text.front().unicode());
}
