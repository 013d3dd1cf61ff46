// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Permutations.h"

#include <array>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

// One run's input and what it must find, so that every measured run can be
// checked to have done the whole job.
struct Workload
{
    const char *text;
    bool excludesDuplicates;
    std::int32_t distinctWords;

    std::string name() const { return std::string(text) + (excludesDuplicates ? "/exclude" : "/all"); }

    std::int32_t expectedFound() const
    {
        return excludesDuplicates ? distinctWords : permutationCount(std::strlen(text));
    }

    // One element per character, as the window hands them to the engine.
    std::vector<std::u16string> characters() const
    {
        std::vector<std::u16string> result;
        for (const char *c = text; *c != '\0'; ++c)
            result.emplace_back(1, static_cast<char16_t>(*c));
        return result;
    }
};

inline constexpr std::array<Workload, 4> EngineWorkloads{{
    {"ABCDEFGH", true, 40320},
    {"ABCDEFGH", false, 40320},
    {"AABBCCDD", true, 2520},
    {"AAAAAAAA", true, 1},
}};

inline constexpr std::array<Workload, 3> WindowWorkloads{{
    {"ABCDEFGH", true, 40320},
    {"ABCDEFGH", false, 40320},
    {"AAAAAAAA", true, 1},
}};
