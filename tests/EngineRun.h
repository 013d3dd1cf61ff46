// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Permutations.h"

#include <QString>
#include <QStringList>

#include <algorithm>
#include <numeric>

// Drives one run of the engine the way the window does, and keeps what it left.
struct EngineRun
{
    QStringList words;
    std::int32_t found = 0;
    std::int32_t total = 0;
    std::int32_t yields = 0;
    bool finished = false;

    // One element per character; each element may hold several UTF-16 units.
    static std::vector<std::u16string> characters(const QStringList &parts)
    {
        std::vector<std::u16string> result;
        for (const QString &part : parts)
            result.emplace_back(part.toStdU16String());
        return result;
    }

    static std::vector<std::u16string> characters(const QString &plain)
    {
        QStringList parts;
        for (QChar c : plain)
            parts << QString(c);
        return characters(parts);
    }

    static EngineRun of(std::vector<std::u16string> text, bool exclude,
                        std::function<bool(std::int32_t yield)> yield = {})
    {
        RunState state;
        EngineRun run;
        run.finished = runPermutations(state, std::move(text), {
            [exclude] { return exclude; },
            [&] { ++run.yields; return yield ? yield(run.yields) : true; },
        });
        state.store()->forEachWord([&](std::u16string_view w) {
            run.words << QString::fromUtf16(w.data(), static_cast<qsizetype>(w.size()));
        });
        run.found = state.wordsStored();
        run.total = state.wordsProduced();
        return run;
    }

    // The same order from the standard library: lexicographic over position
    // sequences, keeping first occurrences when duplicates are excluded.
    static QStringList oracle(const std::vector<std::u16string> &text, bool exclude)
    {
        std::vector<std::size_t> positions(text.size());
        std::iota(positions.begin(), positions.end(), 0);
        QStringList result;
        do {
            QString word;
            for (std::size_t p : positions)
                word += QString::fromStdU16String(text[p]);
            if (!exclude || !result.contains(word))
                result << word;
        } while (std::next_permutation(positions.begin(), positions.end()));
        return result;
    }
};
