// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QtGlobal>

#include <optional>

class QKeyEvent;

// The character code a key press delivers, as a signed 16-bit value, or none
// for keys that deliver no character (arrows, Home, End, Delete, F-keys).
// Ctrl with a letter delivers its control code (Ctrl+A = 1 ... Ctrl+Z = 26)
// whether or not the platform puts that code in the event's text.
std::optional<qint16> typedCharacterCode(const QKeyEvent &event);
