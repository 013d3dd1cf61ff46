// SPDX-License-Identifier: GPL-3.0-or-later
#include "FilterDigitKey.h"

qint16 FilterDigitKey(qint16 code)
{
    constexpr qint16 Backspace = 8;
    if (code >= '0' && code <= '9')
        return code;
    if (code == Backspace)
        return Backspace;
    return 0;
}
