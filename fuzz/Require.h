// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdio>
#include <cstdlib>

// An abort is what libFuzzer keeps an input for; the message says which
// property the input broke.
inline void require(bool holds, const char *property)
{
    if (holds)
        return;
    std::fprintf(stderr, "fuzz: broken: %s\n", property);
    std::abort();
}
