// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "RunState.h"
#include "WordStore.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// n!, the number of arrangements of n positions.
std::int32_t permutationCount(std::size_t n);

// What the owner of a run decides while it goes on.
struct PermutationHooks
{
    // The duplicate switch, read anew for every complete word.
    std::function<bool()> excludesDuplicates;
    // Called once at the end of every Permute call; returning false stops
    // the run at once, and nothing more is stored.
    std::function<bool()> yield;
};

// The one way into the engine. Sets the state as a run starts it (both
// counters at 0, strWord to the characters, rsWords to the run's store: a
// new one, or the empty one given, which its owner may have made with room
// taken ahead), then produces every arrangement of the positions, in
// lexicographic order of the position sequences, counting each complete
// word in lngTotal and storing the ones the duplicate switch lets through.
// Takes 1 to 8 characters. True when every permutation was produced, false
// when a yield stopped the run.
bool runPermutations(RunState &state, std::vector<std::u16string> characters, PermutationHooks hooks,
                     WordStore store = {});
