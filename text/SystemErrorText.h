// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// What a failed system call's errno means, in the program's Italian: the C
// library speaks the user's locale, or English under LANG=C.
QString systemErrorText(int code);
