// SPDX-License-Identifier: GPL-3.0-or-later
#include "PhraseLines.h"

#include "LineWriter.h"

#include <chrono>

namespace {

// Gathered lines wait at most this long for more: a pipe sees the phrases
// at once, and a long answer still goes out in large writes.
constexpr std::chrono::milliseconds LongestWait{10};

} // namespace

bool writePhrases(PhraseSearch &search, LineWriter &out, std::u16string_view prefix)
{
    using Clock = std::chrono::steady_clock;
    bool written = true;
    bool pending = false;
    bool first = true;
    Clock::time_point lastWrite = Clock::now();
    const auto flushIfDue = [&] {
        if (pending && (first || Clock::now() - lastWrite >= LongestWait)) {
            written = out.flush();
            pending = false;
            first = false;
            lastWrite = Clock::now();
        }
        return written;
    };
    std::u16string line;
    search.run({[&](const std::vector<std::u16string_view> &words) {
                    line.assign(prefix);
                    for (const std::u16string_view word : words) {
                        if (line.size() > prefix.size())
                            line.push_back(u' ');
                        line.append(word);
                    }
                    written = out.writeLine(line);
                    pending = true;
                    return written && flushIfDue();
                },
                flushIfDue});
    return written;
}
