// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// The ICU the program runs with, "72.1": a static build carries its own.
QString icuVersion();
