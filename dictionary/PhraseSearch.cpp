// SPDX-License-Identifier: GPL-3.0-or-later
#include "PhraseSearch.h"

#include <QCollator>
#include <QLocale>
#include <QStringDecoder>
#include <QStringView>

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <numeric>

namespace {

constexpr std::size_t LongestLine = 255;
constexpr std::uint32_t StepsBetweenProgress = 4096;
// From 2^10 slots of 48 bytes to 2^16, 3 MB: a short answer takes no
// more than it needs.
constexpr std::size_t FewestSplitSlots = std::size_t{1} << 10;
constexpr std::size_t MostSplitSlots = std::size_t{1} << 16;

bool isAscii(std::string_view line)
{
    return std::all_of(line.begin(), line.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// The newlines among 64 bytes of the list, a bit each, the first byte's
// lowest: eight bytes at a time, with no branch, as the lines between them
// are mostly ruled out at their first byte and finding where they end is
// what the scan spends its time on.
std::uint64_t newlinesAmong(const char *bytes)
{
    constexpr std::uint64_t Low7 = 0x7F7F'7F7F'7F7F'7F7Full;
    constexpr std::uint64_t Newlines = 0x0A0A'0A0A'0A0A'0A0Aull;
    std::uint64_t found = 0;
    for (unsigned word = 0; word < 8; ++word) {
        std::uint64_t eight = 0;
        std::memcpy(&eight, bytes + 8 * word, 8);
        if constexpr (std::endian::native == std::endian::big) {
            std::uint64_t reversed = 0;
            for (unsigned i = 0; i < 8; ++i)
                reversed |= ((eight >> (8 * i)) & 0xFF) << (56 - 8 * i);
            eight = reversed;
        }
        const std::uint64_t x = eight ^ Newlines;
        // The high bit of exactly the bytes that were newlines: no carry
        // crosses from one byte into the next.
        const std::uint64_t high = ~(((x & Low7) + Low7) | x | Low7);
        // Those eight bits side by side.
        found |= ((high >> 7) * 0x0102'0408'1020'4080ull >> 56) << (8 * word);
    }
    return found;
}

} // namespace

std::size_t PhraseSearch::LettersHash::operator()(const std::array<std::uint64_t, 4> &lanes) const
{
    std::uint64_t hash = 0;
    for (const std::uint64_t lane : lanes)
        hash = (hash ^ lane) * 0x9E3779B97F4A7C15ull;
    return static_cast<std::size_t>(hash ^ (hash >> 32));
}

PhraseSearch::PhraseSearch(std::string_view list, PhraseQuery query)
    : PhraseSearch(std::move(query))
{
    addLines(list);
}

PhraseSearch::PhraseSearch(PhraseQuery query)
    : m_query(std::move(query))
{
    m_query.shortestWord = std::max<std::size_t>(m_query.shortestWord, 1);
    for (unsigned letter = 0; letter < 26; ++letter) {
        if (m_query.letters.counts.of(letter) > 0) {
            m_possible['a' + letter] = true;
            m_possible['A' + letter] = true;
        }
    }
    for (const char c : {' ', '\t', '\r', '\'', '-'})
        m_possible[static_cast<unsigned char>(c)] = true;
    for (unsigned byte = 0x80; byte < 0x100; ++byte)
        m_possible[byte] = true;
}

// Most lines hold a letter the text has not, most of them as their first:
// the table of the bytes a fitting line can hold rules them out there,
// before any decoding.
void PhraseSearch::addLines(std::string_view lines)
{
    if (m_atListStart && !lines.empty()) {
        m_atListStart = false;
        if (lines.substr(0, 3) == "\xEF\xBB\xBF")
            lines.remove_prefix(3);
    }
    m_ordered = false;
    const char *const bytes = lines.data();
    const std::size_t size = lines.size();
    std::size_t lineStart = 0;
    const auto fits = [&](std::size_t at) { return m_possible[static_cast<unsigned char>(bytes[at])]; };
    const auto lineEnds = [&](std::size_t end) {
        if (lineStart != end && fits(lineStart)) {
            std::size_t at = lineStart + 1;
            while (at != end && fits(at))
                ++at;
            if (at == end)
                consider(std::string_view(bytes + lineStart, end - lineStart));
        }
        lineStart = end + 1;
    };
    std::size_t block = 0;
    for (; size - block >= 64; block += 64) {
        for (std::uint64_t newlines = newlinesAmong(bytes + block); newlines != 0; newlines &= newlines - 1)
            lineEnds(block + static_cast<std::size_t>(std::countr_zero(newlines)));
    }
    for (; block < size; ++block) {
        if (bytes[block] == '\n')
            lineEnds(block);
    }
    if (lineStart < size)
        lineEnds(size);
}

// A line of bytes that may fit: kept where its letters do.
void PhraseSearch::consider(std::string_view line)
{
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ' || line.back() == '\t'))
        line.remove_suffix(1);
    if (line.empty() || line.size() > LongestLine)
        return;
    std::u16string spelling;
    if (isAscii(line)) {
        spelling.assign(line.begin(), line.end());
    } else {
        QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        const QString decoded = decoder(QByteArrayView(line.data(), static_cast<qsizetype>(line.size())));
        if (decoder.hasError())
            return;
        spelling = decoded.toStdU16String();
    }
    const std::optional<FoldedLetters> letters = entryLetters(spelling);
    if (letters && letters->counts.count >= m_query.shortestWord && m_query.letters.counts.contains(letters->counts))
        keep(std::move(spelling), *letters);
}

void PhraseSearch::keep(std::u16string spelling, const FoldedLetters &letters)
{
    Word word{std::move(spelling), letters.counts, false};
    word.holds = m_query.mustHold && letters.sequence == m_query.mustHold->sequence;
    m_words.push_back(std::move(word));
}

void PhraseSearch::order()
{
    m_ordered = true;
    m_sameLetters.clear();
    for (std::vector<std::uint32_t> &holding : m_holding)
        holding.clear();
    m_longest = 0;
    QCollator collator{QLocale(QLocale::Italian, QLocale::Italy)};
    std::vector<QString> texts;
    texts.reserve(m_words.size());
    for (const Word &word : m_words)
        texts.push_back(QString::fromStdU16String(word.spelling));
    std::vector<std::uint32_t> ranks(m_words.size());
    std::iota(ranks.begin(), ranks.end(), 0u);
    std::sort(ranks.begin(), ranks.end(), [&](std::uint32_t a, std::uint32_t b) {
        if (m_words[a].letters.count != m_words[b].letters.count)
            return m_words[a].letters.count > m_words[b].letters.count;
        if (const int order = collator.compare(texts[a], texts[b]); order != 0)
            return order < 0;
        return m_words[a].spelling < m_words[b].spelling;
    });
    std::vector<Word> ordered;
    ordered.reserve(m_words.size());
    for (const std::uint32_t rank : ranks) {
        // A list that holds an entry twice still makes each phrase once.
        if (!ordered.empty() && ordered.back().spelling == m_words[rank].spelling)
            continue;
        ordered.push_back(std::move(m_words[rank]));
    }
    m_words = std::move(ordered);
    for (std::uint32_t w = 0; w < m_words.size(); ++w) {
        const PhraseLetters &letters = m_words[w].letters;
        m_sameLetters[letters.lanes].push_back(w);
        for (unsigned letter = 0; letter < 26; ++letter) {
            if (letters.present & (1u << letter))
                m_holding[letter].push_back(w);
        }
        m_longest = std::max(m_longest, letters.count);
    }
    std::iota(m_rarestFirst.begin(), m_rarestFirst.end(), 0u);
    std::stable_sort(m_rarestFirst.begin(), m_rarestFirst.end(),
                     [&](unsigned a, unsigned b) { return m_holding[a].size() < m_holding[b].size(); });
}

bool PhraseSearch::run(const Hooks &hooks)
{
    if (!m_ordered)
        order();
    m_hooks = &hooks;
    m_found = 0;
    m_steps = 0;
    m_interrupted = false;
    const PhraseLetters &all = m_query.letters.counts;
    if (m_query.mustHold && !all.contains(m_query.mustHold->counts))
        return true;
    std::size_t mostWords = all.count / m_query.shortestWord;
    if (m_query.mostWords != 0)
        mostWords = std::min(mostWords, m_query.mostWords);
    // No entry spelt as the word, no phrase: found at once, not after
    // every phrase of the letters was tried.
    if (m_query.mustHold && std::none_of(m_words.begin(), m_words.end(), [](const Word &word) { return word.holds; }))
        return true;
    m_splits.assign(FewestSplitSlots, {});
    m_splitsUsed = 0;
    std::vector<std::uint32_t> everyWord(m_words.size());
    std::iota(everyWord.begin(), everyWord.end(), 0u);
    m_fitting.assign(mostWords, {});
    for (std::size_t words = 1; words <= mostWords; ++words) {
        m_chosen.clear();
        if (!leadsToAPhrase(all, words + 1, !m_query.mustHold)) {
            if (m_interrupted)
                break;
            continue;
        }
        if (!descend(everyWord.data(), everyWord.data() + everyWord.size(), all, words, !m_query.mustHold))
            break;
    }
    m_hooks = nullptr;
    return !m_interrupted;
}

bool PhraseSearch::step()
{
    if (m_interrupted)
        return false;
    if (++m_steps < StepsBetweenProgress)
        return true;
    m_steps = 0;
    if (m_hooks->progress && !m_hooks->progress()) {
        m_interrupted = true;
        return false;
    }
    return true;
}

// The words are in the order of their phrases, so that each phrase takes
// its words in that order and comes once: after a word, only it and the
// words after it are tried.
bool PhraseSearch::descend(const std::uint32_t *begin, const std::uint32_t *end, const PhraseLetters &left,
                           std::size_t wordsLeft, bool holds)
{
    if (wordsLeft == 1)
        return finish(0, left, holds);
    const std::size_t shortest = m_query.shortestWord;
    std::vector<std::uint32_t> &fitting = m_fitting[m_chosen.size()];
    for (const std::uint32_t *w = begin; w != end; ++w) {
        if (!step())
            return false;
        const Word &word = m_words[*w];
        // The words come longest first: once this one is too short to
        // leave no more than it for each word after it, so are the rest.
        if (word.letters.count * wordsLeft < left.count)
            break;
        if (left.count - word.letters.count < (wordsLeft - 1) * shortest || !left.contains(word.letters))
            continue;
        const PhraseLetters rest = left.without(word.letters);
        const bool nowHolds = holds || word.holds;
        if (!leadsToAPhrase(rest, wordsLeft, nowHolds)) {
            if (m_interrupted)
                return false;
            continue;
        }
        m_chosen.push_back(*w);
        bool going = true;
        if (wordsLeft == 2) {
            going = finish(*w, rest, nowHolds);
        } else {
            fitting.clear();
            for (const std::uint32_t *later = w; later != end; ++later) {
                if (rest.contains(m_words[*later].letters))
                    fitting.push_back(*later);
            }
            going = descend(fitting.data(), fitting.data() + fitting.size(), rest, wordsLeft - 1, nowHolds);
        }
        m_chosen.pop_back();
        if (!going)
            return false;
    }
    return true;
}

// The last word is the letters left: one lookup.
bool PhraseSearch::finish(std::uint32_t first, const PhraseLetters &left, bool holds)
{
    const auto same = m_sameLetters.find(left.lanes);
    if (same == m_sameLetters.end())
        return true;
    for (const std::uint32_t w : same->second) {
        if (w < first || !(holds || m_words[w].holds))
            continue;
        m_phrase.clear();
        for (const std::uint32_t chosen : m_chosen)
            m_phrase.push_back(m_words[chosen].spelling);
        m_phrase.push_back(m_words[w].spelling);
        if (!m_hooks->phrase(m_phrase)) {
            m_interrupted = true;
            return false;
        }
        if (++m_found == m_query.mostPhrases)
            return false;
    }
    return true;
}

// Whether letters left after a word, with wordsLeft - 1 words to go, make
// at least one phrase: the words after it, and the one it must hold.
bool PhraseSearch::leadsToAPhrase(const PhraseLetters &rest, std::size_t wordsLeft, bool holds)
{
    if (holds)
        return canSplit(rest, wordsLeft - 1);
    const PhraseLetters &held = m_query.mustHold->counts;
    if (!rest.contains(held))
        return false;
    if (wordsLeft == 2)
        return rest == held;
    return canSplit(rest.without(held), wordsLeft - 2);
}

// Every split holds a word with each of the letters: only the words with
// the letter that fewest words hold are tried.
bool PhraseSearch::canSplit(const PhraseLetters &letters, std::size_t words)
{
    if (letters.count < words * m_query.shortestWord || letters.count > words * m_longest)
        return false;
    if (words == 1)
        return m_sameLetters.count(letters.lanes) != 0;
    std::size_t slot = LettersHash()(letters.lanes) * 31 + words;
    for (;; ++slot) {
        Split &split = m_splits[slot & (m_splits.size() - 1)];
        if (split.words == 0)
            break;
        if (split.words == words && split.lanes == letters.lanes)
            return split.can;
    }
    bool can = false;
    unsigned rarest = 0;
    for (const unsigned letter : m_rarestFirst) {
        if (letters.present & (1u << letter)) {
            rarest = letter;
            break;
        }
    }
    for (const std::uint32_t w : m_holding[rarest]) {
        if (!step())
            return false;
        // Not the longest word of the split, necessarily: no length bound.
        const PhraseLetters &word = m_words[w].letters;
        if (letters.count - word.count < (words - 1) * m_query.shortestWord || !letters.contains(word))
            continue;
        if (canSplit(letters.without(word), words - 1)) {
            can = true;
            break;
        }
    }
    if (m_interrupted)
        return false;
    if (m_splitsUsed * 2 >= m_splits.size()) {
        std::vector<Split> kept = std::move(m_splits);
        m_splits.assign(std::min(kept.size() * 2, MostSplitSlots), {});
        m_splitsUsed = 0;
        // Full at its largest, it starts again empty.
        if (m_splits.size() > kept.size()) {
            for (const Split &split : kept) {
                if (split.words != 0)
                    remember(split);
            }
        }
    }
    remember({letters.lanes, static_cast<std::uint8_t>(words), can});
    return can;
}

void PhraseSearch::remember(const Split &split)
{
    for (std::size_t slot = LettersHash()(split.lanes) * 31 + split.words;; ++slot) {
        Split &free = m_splits[slot & (m_splits.size() - 1)];
        if (free.words == 0) {
            free = split;
            ++m_splitsUsed;
            return;
        }
    }
}
