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
    // Combining accents after every letter: 19 make the costliest text the
    // window accepts, eight characters of 160 UTF-16 units in all.
    int accentsPerCharacter = 0;

    std::string name() const
    {
        std::string name = text;
        if (accentsPerCharacter > 0)
            name.append("+").append(std::to_string(accentsPerCharacter)).append("accents");
        return name + (excludesDuplicates ? "/exclude" : "/all");
    }

    std::int32_t expectedFound() const
    {
        return excludesDuplicates ? distinctWords : permutationCount(std::strlen(text));
    }

    // One element per character, as the window hands them to the engine.
    std::vector<std::u16string> characters() const
    {
        std::vector<std::u16string> result;
        for (const char *c = text; *c != '\0'; ++c) {
            std::u16string character(1 + static_cast<std::size_t>(accentsPerCharacter), CombiningAcuteAccent);
            character.front() = static_cast<char16_t>(*c);
            result.push_back(std::move(character));
        }
        return result;
    }

    std::u16string joinedText() const
    {
        std::u16string joined;
        for (const std::u16string &character : characters())
            joined += character;
        return joined;
    }

private:
    static constexpr char16_t CombiningAcuteAccent = 0x0301;
};

inline constexpr std::array<Workload, 4> EngineWorkloads{{
    {"ABCDEFGH", true, 40320},
    {"ABCDEFGH", false, 40320},
    {"AABBCCDD", true, 2520},
    {"AAAAAAAA", true, 1},
}};

inline constexpr std::array<Workload, 4> WindowWorkloads{{
    {"ABCDEFGH", true, 40320},
    {"ABCDEFGH", false, 40320},
    {"AAAAAAAA", true, 1},
    {"ABCDEFGH", false, 40320, 19},
}};
