// SPDX-License-Identifier: GPL-3.0-or-later
#include "DictionaryBenchmarks.h"

#include "DictionaryFile.h"

#include <QFileInfo>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <memory>
#include <vector>

namespace {

// DictionaryFile::open takes it when given no path.
const char *const ItalianList = "/usr/share/dict/italian";

// What `vorteno -p` prints for each word with witalian 1.10: the same
// words as `an -l1` finds for MANGIARE, and a Python search for both.
const std::vector<std::u16string> &expectedWords(const std::string &word)
{
    static const std::vector<std::u16string> whole{u"mangiare", u"mangerai", u"Germania"};
    static const std::vector<std::u16string> blanks{
        u"mangiamo", u"mangiano", u"mangiare", u"mangiata", u"mangiate", u"mangiati", u"mangiato",
        u"mangiava", u"mangiavi", u"mangiavo", u"mangiona", u"mangerai", u"maniglia", u"maneggia",
        u"mandagli", u"malignai", u"matrigna", u"Germania", u"immagina", u"bagniamo"};
    return word == DictionaryBenchmarks::Word ? whole : blanks;
}

// Counted apart from the dictionary, so that a load that loses lines fails.
std::size_t nonBlankLines(const char *path)
{
    std::ifstream list(path);
    std::string line;
    std::size_t count = 0;
    while (std::getline(list, line)) {
        if (line.find_first_not_of(" \t\r") != std::string::npos)
            ++count;
    }
    return count;
}

std::unique_ptr<DictionaryFile> load(benchmark::State &state)
{
    QString failure;
    std::unique_ptr<DictionaryFile> file = DictionaryFile::open(QString(), &failure);
    if (!file)
        state.SkipWithError(failure.toStdString().c_str());
    return file;
}

void measureLoad(benchmark::State &state)
{
    const std::size_t lines = nonBlankLines(ItalianList);
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        std::unique_ptr<DictionaryFile> file = load(state);
        const std::chrono::duration<double> seconds = std::chrono::steady_clock::now() - start;
        if (!file)
            break;
        state.SetIterationTime(seconds.count());
        const Dictionary &dictionary = file->dictionary();
        if (dictionary.entryCount() != lines || dictionary.skippedLines() != 0) {
            state.SkipWithError(("read " + std::to_string(dictionary.entryCount()) + " entries and skipped "
                                 + std::to_string(dictionary.skippedLines()) + " lines of "
                                 + std::to_string(lines))
                                    .c_str());
            break;
        }
    }
}

std::vector<std::u16string> spellingsOf(const std::vector<Dictionary::Word> &words)
{
    std::vector<std::u16string> spellings;
    for (const Dictionary::Word &word : words) {
        for (const Dictionary::Spelling &spelling : word.spellings)
            spellings.push_back(spelling.text);
    }
    return spellings;
}

void measureWords(benchmark::State &state, const std::string &word)
{
    const std::unique_ptr<DictionaryFile> file = load(state);
    if (!file)
        return;
    Dictionary::Query query{{}, 0, true};
    for (const char c : word)
        query.characters.emplace_back(1, static_cast<char16_t>(c));
    // The first query folds Latin-1 once for the process; the command line
    // pays for it too, and its whole process is timed by the script.
    std::vector<Dictionary::Word> words = file->dictionary().wordsAmong(query);
    for (auto _ : state) {
        words = file->dictionary().wordsAmong(query);
        benchmark::DoNotOptimize(words.data());
    }
    const std::vector<std::u16string> found = spellingsOf(words);
    if (found != expectedWords(word))
        state.SkipWithError(("found " + std::to_string(found.size()) + " words, not the "
                             + std::to_string(expectedWords(word).size()) + " of witalian")
                                .c_str());
}

} // namespace

std::string DictionaryBenchmarks::loadName()
{
    return "dictionary/load";
}

std::string DictionaryBenchmarks::wordsName(const std::string &word)
{
    return "dictionary/words/" + word;
}

void DictionaryBenchmarks::registerAll()
{
    if (!QFileInfo::exists(QString::fromLatin1(ItalianList))) {
        std::printf("%s is missing (Debian: witalian): the dictionary's benchmarks are left out\n", ItalianList);
        return;
    }
    benchmark::RegisterBenchmark(loadName().c_str(), measureLoad)->Unit(benchmark::kMillisecond)->UseManualTime();
    for (const std::string word : {Word, WordWithBlanks}) {
        benchmark::RegisterBenchmark(wordsName(word).c_str(), measureWords, word)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
    }
}

PeakMemory DictionaryBenchmarks::peakMemoryOfLoad()
{
    std::unique_ptr<DictionaryFile> file;
    QString failure;
    return measurePeakMemory([&] { file = DictionaryFile::open(QString(), &failure); });
}
