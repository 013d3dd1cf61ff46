// SPDX-License-Identifier: GPL-3.0-or-later
// The engine against the standard library's order: every word, every
// count, every yield, and a stop at any yield, run after run in one state
// as the window keeps it.
#include "Permutations.h"
#include "Require.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <numeric>
#include <optional>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

namespace {

constexpr std::size_t MaximumCharacters = 8;
// Enough for a run after wider and after narrower words.
constexpr int RunsPerInput = 3;

// Repeated letters make duplicates ("A" is there twice to make them
// likelier); the others have every width the engine copies in its own way
// (one unit, two to four, more), and some spell another character's text
// ("ab", the lone accent).
const std::u16string piledAccents = u"a" + std::u16string(31, u'\u0301');
const std::u16string piledDots = u"e" + std::u16string(20, u'\u0323');
const std::array<std::u16string, 18> alphabet = {
    u"A", u"A", u"B", u"a", u"b", u"ab", u" ",
    u"\u00e9", u"e\u0301", u"\u0301", u"e\u0301\u0323",
    u"\U0001F600", u"\U0001F1EE\U0001F1F9", u"\U0001F468\u200D\U0001F469",
    u"\r\n", u"\xD800", piledAccents, piledDots,
};

// What one run is asked.
struct RunRequest
{
    std::vector<std::u16string> characters;
    // The duplicate switch as the word numbered i is complete: bit i % 64.
    std::uint64_t switchBits = ~std::uint64_t{0};
    // The yield, counted from 1, that answers false.
    std::optional<std::int32_t> stopAt;

    bool excludesAt(std::int32_t word) const { return (switchBits >> (word % 64)) & 1u; }
};

// The words produced by each yield of a run of n characters: a call on a
// prefix of `length` characters makes one call, or one word, per free
// position, and yields after them.
void traceYields(std::size_t n, std::size_t length, std::int32_t &words, std::vector<std::int32_t> &trace)
{
    for (std::size_t free = 0; free < n - length; ++free) {
        if (length + 1 == n)
            ++words;
        else
            traceYields(n, length + 1, words, trace);
    }
    trace.push_back(words);
}

const std::vector<std::int32_t> &yieldTrace(std::size_t n)
{
    static std::array<std::vector<std::int32_t>, MaximumCharacters + 1> traces;
    if (traces[n].empty()) {
        std::int32_t words = 0;
        traceYields(n, 0, words, traces[n]);
    }
    return traces[n];
}

// Every sequence of positions, in the standard library's order.
const std::vector<std::uint8_t> &positionSequences(std::size_t n)
{
    static std::array<std::vector<std::uint8_t>, MaximumCharacters + 1> sequences;
    if (sequences[n].empty()) {
        std::vector<std::uint8_t> positions(n);
        std::iota(positions.begin(), positions.end(), std::uint8_t{0});
        do
            sequences[n].insert(sequences[n].end(), positions.begin(), positions.end());
        while (std::next_permutation(positions.begin(), positions.end()));
    }
    return sequences[n];
}

// What the engine should leave: the words it produces, in order, and those
// the switch keeps.
struct Expected
{
    std::size_t width = 0;
    // Every word of a run has the same units, so the words are kept one
    // after another, which spares a run of 8! words as many allocations.
    std::u16string producedUnits;
    std::vector<std::size_t> kept; // numbers of produced words
    // keptAfter[w]: how many of the first w produced words are kept.
    std::vector<std::int32_t> keptAfter;

    std::u16string_view produced(std::size_t word) const
    {
        return std::u16string_view(producedUnits).substr(word * width, width);
    }
    std::u16string_view keptWord(std::size_t record) const { return produced(kept[record]); }
};

Expected expectedOf(const RunRequest &request)
{
    const std::size_t n = request.characters.size();
    const std::vector<std::uint8_t> &sequences = positionSequences(n);
    const std::size_t words = sequences.size() / n;
    Expected expected;
    for (const std::u16string &character : request.characters)
        expected.width += character.size();
    expected.producedUnits.reserve(words * expected.width);
    for (std::size_t start = 0; start < sequences.size(); start += n)
        for (std::size_t place = 0; place < n; ++place)
            expected.producedUnits += request.characters[sequences[start + place]];

    std::unordered_set<std::u16string_view> seen;
    seen.reserve(words);
    expected.keptAfter.push_back(0);
    for (std::size_t word = 0; word < words; ++word) {
        if (!request.excludesAt(static_cast<std::int32_t>(word)) || !seen.contains(expected.produced(word))) {
            expected.kept.push_back(word);
            seen.insert(expected.produced(word));
        }
        expected.keptAfter.push_back(static_cast<std::int32_t>(expected.kept.size()));
    }
    return expected;
}

RunRequest consumeRequest(FuzzedDataProvider &input)
{
    RunRequest request;
    const auto n = input.ConsumeIntegralInRange<std::size_t>(1, MaximumCharacters);
    for (std::size_t k = 0; k < n; ++k)
        request.characters.push_back(alphabet[input.ConsumeIntegralInRange<std::size_t>(0, alphabet.size() - 1)]);
    // Excluding, the window's default, half the time; then keeping, or the
    // switch turned word by word.
    switch (input.ConsumeIntegralInRange(0, 3)) {
    case 2:
        request.switchBits = 0;
        break;
    case 3:
        request.switchBits = input.ConsumeIntegral<std::uint64_t>();
        break;
    default:
        break;
    }
    if (input.ConsumeBool()) {
        const auto yields = static_cast<std::int32_t>(yieldTrace(n).size());
        request.stopAt = input.ConsumeIntegralInRange<std::int32_t>(1, yields);
    }
    return request;
}

// Returns what the run should have left, for the run after it.
Expected checkRun(RunState &state, const RunRequest &request, const Expected &before)
{
    const std::size_t n = request.characters.size();
    const std::vector<std::int32_t> &trace = yieldTrace(n);
    Expected expected = expectedOf(request);

    std::int32_t reads = 0;
    std::int32_t yields = 0;
    const bool finished = runPermutations(state, request.characters, {
        [&] { return request.excludesAt(reads++); },
        [&] {
            require(static_cast<std::size_t>(yields) < trace.size(), "more yields than calls");
            require(state.wordsProduced() == trace[static_cast<std::size_t>(yields)], "words produced at a yield");
            require(state.wordsStored() == expected.keptAfter[static_cast<std::size_t>(state.wordsProduced())],
                    "words stored at a yield");
            ++yields;
            return yields != request.stopAt;
        },
    });

    require(state.characters() == request.characters, "the run's characters are not the text");
    if (request.stopAt) {
        require(!finished, "a stopped run said it finished");
        require(yields == *request.stopAt, "yields after the one that stopped the run");
        require(state.wordsProduced() == trace[static_cast<std::size_t>(yields - 1)], "words produced by a stopped run");
    } else {
        require(finished, "a run that nothing stopped said it stopped");
        require(static_cast<std::size_t>(yields) == trace.size(), "not one yield per call");
        require(state.wordsProduced() == permutationCount(n), "words produced are not n!");
        require(static_cast<std::size_t>(state.wordsProduced()) == expected.keptAfter.size() - 1, "n! is not n!");
    }
    require(reads == state.wordsProduced(), "the switch not read once per word");

    const auto producedCount = static_cast<std::size_t>(state.wordsProduced());
    // What a stopped run stored is the prefix of what it would have.
    expected.kept.resize(static_cast<std::size_t>(expected.keptAfter[producedCount]));
    require(state.wordsStored() == static_cast<std::int32_t>(expected.kept.size()), "words stored");
    require(state.store()->recordCount() == state.wordsStored(), "words stored are not the store's count");
    // Views of the store's own buffer, which lookups leave as it is.
    std::unordered_set<std::u16string_view> distinct;
    std::size_t record = 0;
    state.store()->forEachWord([&](std::u16string_view word) {
        require(record < expected.kept.size() && word == expected.keptWord(record), "a stored word out of order");
        distinct.insert(word);
        ++record;
    });
    require(record == expected.kept.size(), "a word missing from the store");
    if (request.switchBits == ~std::uint64_t{0})
        require(distinct.size() == record, "a duplicate kept while excluding");

    // Whether kept or not, every word produced is in the store, and no
    // other word, not one of the run before either.
    std::unordered_set<std::u16string_view> produced;
    for (std::size_t word = 0; word < producedCount; ++word) {
        require(state.store()->contains(expected.produced(word)), "a produced word the store does not find");
        produced.insert(expected.produced(word));
    }
    for (std::size_t word = 0; word < before.kept.size(); ++word)
        require(produced.contains(before.keptWord(word)) || !state.store()->contains(before.keptWord(word)),
                "the run before shows through");
    return expected;
}

// The read-back without a copy, as the window's list takes it.
void takeWords(RunState &state, const Expected &expected)
{
    const WordRecords words = state.store()->takeWords();
    require(words.size() == expected.kept.size(), "takeWords handed over another count");
    for (std::size_t record = 0; record < words.size(); ++record)
        require(words[record] == expected.keptWord(record), "takeWords handed over another word");
    require(state.store()->recordCount() == 0, "a store not left empty by takeWords");
    state.store()->close();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    FuzzedDataProvider input(data, size);
    // One state for every run, as the window keeps it.
    RunState state;
    Expected last;
    for (int run = 0; run < RunsPerInput && (run == 0 || input.remaining_bytes() > 0); ++run) {
        last = checkRun(state, consumeRequest(input), last);
        takeWords(state, last);
    }
    return 0;
}
