// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QtGlobal>

// The digits mode's key filter: the code the text box is to receive for a
// typed character code, 0 to discard the key.
qint16 FilterDigitKey(qint16 code);
