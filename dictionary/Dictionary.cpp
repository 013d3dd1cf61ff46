// SPDX-License-Identifier: GPL-3.0-or-later
#include "Dictionary.h"

#include "CharacterFolding.h"
#include "UserCharacters.h"

#include <QByteArrayView>
#include <QString>

#include <unicode/uchar.h>
#include <unicode/utf16.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <array>
#include <bit>
#include <unordered_set>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

bool isControl(char32_t c)
{
    return u_charType(UChar32(c)) == U_CONTROL_CHAR || c == 0x2028 || c == 0x2029;
}

// One arrangement of the text's characters that spells an entry: the
// positions of the text's characters, place by place.
struct Arrangement
{
    std::array<std::uint8_t, Dictionary::LongestWord> positions{};
    std::uint8_t length = 0;

    std::uint64_t key() const
    {
        std::uint64_t key = length;
        for (std::size_t i = 0; i < length; ++i)
            key = key << 4 | positions[i];
        return key;
    }
    // The longest first, then by the positions, as the list shows them.
    bool operator<(const Arrangement &other) const
    {
        if (length != other.length)
            return length > other.length;
        return std::lexicographical_compare(positions.begin(), positions.begin() + length, other.positions.begin(),
                                            other.positions.begin() + other.length);
    }
};

// Sixty-four bytes of a list, a bit for each byte in each mask. A plain
// line, of printable ASCII and of the letters U+00C0 to U+017F (à, é, œ,
// ..., two bytes each: a lead from 0xC3 to 0xC5, then a continuation),
// holds only user-perceived characters of one code point, none of them a
// control, so it is told apart, and its characters counted, by its bits.
struct Block
{
    static constexpr std::size_t Size = 64;
    std::uint64_t newline = 0;
    std::uint64_t printable = 0; // 0x20 to 0x7E
    std::uint64_t foreign = 0; // printable, and no kept entry holds it
    std::uint64_t lead = 0; // 0xC3 to 0xC5
    std::uint64_t continuation = 0; // 0x80 to 0xBF
};

// The bytes one by one: the text's last, fewer than a block (or, without
// SSE2, every block). The text's end is a newline that ends its last line,
// and nothing comes after it.
template <typename AsciiBytes>
Block blockOfEachByte(const unsigned char *bytes, std::size_t count, const AsciiBytes &allowed)
{
    Block block;
    for (std::size_t i = 0; i < std::min(count, Block::Size); ++i) {
        const std::uint64_t bit = std::uint64_t{1} << i;
        const unsigned char byte = bytes[i];
        const bool printable = byte >= 0x20 && byte < 0x7F;
        block.newline |= byte == '\n' ? bit : 0;
        block.printable |= printable ? bit : 0;
        block.foreign |= printable && !allowed.holds(byte) ? bit : 0;
        block.lead |= byte >= 0xC3 && byte <= 0xC5 ? bit : 0;
        block.continuation |= (byte & 0xC0) == 0x80 ? bit : 0;
    }
    if (count < Block::Size)
        block.newline |= std::uint64_t{1} << count;
    return block;
}

#if defined(__SSE2__)
// The bytes of AsciiBytes, each in every lane; always as many letters,
// the first again in the places left, so that the loop over them unrolls.
template <std::size_t Letters>
struct AllowedLanes
{
    __m128i letters[Letters];
    __m128i others[Letters];
    std::size_t otherCount = 0;
    bool all = true;
};

template <std::size_t Letters>
Block blockAt(const unsigned char *bytes, const AllowedLanes<Letters> &allowed)
{
    // Signed bytes: 0x80 to 0xFF are below 0, and a range is told by one
    // comparison once it is moved to one end.
    const auto bits = [](__m128i mask) { return std::uint64_t(unsigned(_mm_movemask_epi8(mask))); };
    const auto byte = [](unsigned char value) { return _mm_set1_epi8(char(value)); };
    Block block;
#pragma GCC unroll 4
    for (std::size_t i = 0; i < Block::Size; i += 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(bytes + i));
        // 0x20 to 0x7E: 0x21 to 0x7F, above all the rest.
        const __m128i printable = _mm_cmpgt_epi8(_mm_add_epi8(v, byte(1)), byte(0x20));
        block.newline |= bits(_mm_cmpeq_epi8(v, byte('\n'))) << i;
        block.printable |= bits(printable) << i;
        // 0xC3 to 0xC5: 0x80 to 0x82, below all the rest.
        block.lead |= bits(_mm_cmplt_epi8(_mm_sub_epi8(v, byte(0x43)), byte(0x83))) << i;
        block.continuation |= bits(_mm_cmplt_epi8(v, byte(0xC0))) << i;
        if (!allowed.all) {
            const __m128i folded = _mm_or_si128(v, byte(0x20));
            __m128i held = _mm_setzero_si128();
            for (std::size_t k = 0; k < Letters; ++k)
                held = _mm_or_si128(held, _mm_cmpeq_epi8(folded, allowed.letters[k]));
            for (std::size_t k = 0; k < allowed.otherCount; ++k)
                held = _mm_or_si128(held, _mm_cmpeq_epi8(v, allowed.others[k]));
            block.foreign |= bits(_mm_andnot_si128(held, printable)) << i;
        }
    }
    return block;
}
#endif

// Without a branch, nor a call: GCC calls a function for std::popcount
// where the processor may lack the instruction.
std::size_t bitCount(std::uint64_t bits)
{
    bits -= (bits >> 1) & 0x5555555555555555ull;
    bits = (bits & 0x3333333333333333ull) + ((bits >> 2) & 0x3333333333333333ull);
    bits = (bits + (bits >> 4)) & 0x0F0F0F0F0F0F0F0Full;
    return std::size_t((bits * 0x0101010101010101ull) >> 56);
}

// The newlines that end a line holding one of the marked bytes: the carry
// of each runs up to the next newline. A carry into and out of the block
// stands for a line begun in one block and ended in a later one.
std::uint64_t endsOfLinesWith(std::uint64_t marked, std::uint64_t newlines, std::uint64_t &carry)
{
    const std::uint64_t others = ~newlines;
    const std::uint64_t sum = others + marked;
    const std::uint64_t withCarry = sum + carry;
    carry = std::uint64_t(sum < others) | std::uint64_t(withCarry < sum);
    return withCarry & newlines;
}

} // namespace

void Dictionary::IdPool::reserve(std::size_t count)
{
    m_reserved = count;
    m_narrow.reserve(count);
}

// Widened when the first number past the width comes: the reservation
// costs address space only, where the pages are never written.
void Dictionary::IdPool::widenFor(Id largest)
{
    if (m_width == 1 && largest > 0xFF) {
        m_middle.reserve(std::max(m_reserved, m_narrow.size()));
        m_middle.assign(m_narrow.begin(), m_narrow.end());
        std::vector<std::uint8_t>().swap(m_narrow);
        m_width = 2;
        m_fits = 0xFFFF;
    }
    if (m_width == 2 && largest > 0xFFFF) {
        m_wide.reserve(std::max(m_reserved, m_middle.size()));
        m_wide.assign(m_middle.begin(), m_middle.end());
        std::vector<std::uint16_t>().swap(m_middle);
        m_width = 4;
        m_fits = ~Id{0};
    }
}

bool Dictionary::AsciiBytes::holds(unsigned char byte) const
{
    if (all)
        return true;
    for (std::size_t k = 0; k < letterCount; ++k) {
        if ((byte | 0x20) == letters[k])
            return true;
    }
    for (std::size_t k = 0; k < otherCount; ++k) {
        if (byte == others[k])
            return true;
    }
    return false;
}

Dictionary::Dictionary(Kept kept)
    : m_plane0(0x10000, Absent)
    , m_kept(std::move(kept))
{
    m_kept.longest = std::min(m_kept.longest, LongestWord);
    m_starts.push_back(0);
    // An ASCII byte is its own character, and its class is its lower case:
    // it spells only a character of that class.
    m_allowed.all = m_kept.characters.empty() || m_kept.characters.size() > LongestWord;
    if (m_allowed.all)
        return;
    for (const std::u16string &character : m_kept.characters) {
        const std::u16string plain = foldCharacter(character).withoutAccents;
        if (plain.size() != 1 || plain[0] < 0x20 || plain[0] >= 0x7F)
            continue;
        const auto byte = static_cast<unsigned char>(plain[0]);
        const bool letter = byte >= 'a' && byte <= 'z';
        auto &bytes = letter ? m_allowed.letters : m_allowed.others;
        std::size_t &count = letter ? m_allowed.letterCount : m_allowed.otherCount;
        if (std::find(bytes.begin(), bytes.begin() + count, byte) == bytes.begin() + count)
            bytes[count++] = byte;
    }
}

Dictionary::Kept Dictionary::keptFor(const Query &query)
{
    Kept kept;
    kept.longest = std::min(query.characters.size(), LongestWord);
    kept.shortest = query.shortest == 0 ? kept.longest : std::min(query.shortest, kept.longest);
    const bool blanks = query.wildcards && std::find(query.characters.begin(), query.characters.end(), u"?") != query.characters.end();
    if (!blanks)
        kept.characters = query.characters;
    return kept;
}

Dictionary::Dictionary(std::string_view text)
    : Dictionary(text, Kept{})
{
}

Dictionary::Dictionary(std::string_view text, Kept kept)
    : Dictionary(std::move(kept))
{
    m_ids.reserve(text.size());
    addLines(text);
}

void Dictionary::addLines(std::string_view text)
{
    if (m_atStart && text.substr(0, 3) == "\xEF\xBB\xBF")
        text.remove_prefix(3);
    m_atStart = false;
    const auto *bytes = reinterpret_cast<const unsigned char *>(text.data());
    const std::size_t size = text.size();
#if defined(__SSE2__)
    AllowedLanes<AsciiBytes::MostLetters> lanes;
    lanes.all = m_allowed.all;
    for (std::size_t k = 0; k < AsciiBytes::MostLetters; ++k)
        lanes.letters[k] = _mm_set1_epi8(char(m_allowed.letters[k < m_allowed.letterCount ? k : 0]));
    for (std::size_t k = 0; k < m_allowed.otherCount; ++k)
        lanes.others[lanes.otherCount++] = _mm_set1_epi8(char(m_allowed.others[k]));
    const auto blockFrom = [&](std::size_t at) {
        return at + Block::Size <= size ? blockAt(bytes + at, lanes) : blockOfEachByte(bytes + at, size - at, m_allowed);
    };
#else
    const auto blockFrom = [&](std::size_t at) { return blockOfEachByte(bytes + at, size - at, m_allowed); };
#endif
    // A plain line with a foreign byte is counted from its block's bits
    // alone, as are all of a block's such lines together; any other line is
    // looked at: a plain one too long to be a word, or of a length not
    // kept, is counted; the rest go through addLine.
    std::size_t linesAtOnce = 0;
    std::size_t linesLookedAt = 0;
    std::size_t bytesLookedAt = 0;
    std::size_t linesCounted = 0; // looked at, and counted
    std::size_t bytesCounted = 0;
    // Where the line that goes on from the block before began.
    std::size_t lineStart = 0;
    std::uint64_t leadBefore = 0;
    std::uint64_t foreignCarry = 0;
    std::uint64_t stopCarry = 0;
    Block next = blockFrom(0);
    for (std::size_t at = 0; at <= size; at += Block::Size) {
        const Block block = next;
        // A block that ends the text has the last line's end in it.
        next = at + Block::Size <= size ? blockFrom(at + Block::Size) : Block{};
        const std::uint64_t pairedLeads = block.lead & (block.continuation >> 1 | (next.continuation & 1) << 63);
        const std::uint64_t pairedContinuations = block.continuation & (block.lead << 1 | leadBefore);
        leadBefore = block.lead >> 63;
        const std::uint64_t stops = ~(block.newline | block.printable | pairedLeads | pairedContinuations);
        const std::uint64_t newlines = block.newline;
        const std::uint64_t stopped = endsOfLinesWith(stops, newlines, stopCarry);
        std::uint64_t counted = endsOfLinesWith(block.foreign, newlines, foreignCarry) & ~stopped;
        // Only the first line to end in a block can have begun long before.
        if (newlines != 0 && at + std::size_t(std::countr_zero(newlines)) - lineStart > LongestLine)
            counted &= ~(newlines & (0 - newlines));
        linesAtOnce += bitCount(counted);
        for (std::uint64_t ends = newlines & ~counted; ends != 0; ends &= ends - 1) {
            const std::uint64_t newline = ends & (0 - ends);
            const std::uint64_t before = newline - 1;
            const std::size_t begin = std::size_t(std::bit_width(newlines & before));
            const std::size_t start = begin == 0 ? lineStart : at + begin;
            const std::size_t lineEnd = at + std::size_t(std::countr_zero(newline));
            const std::size_t length = lineEnd - start;
            ++linesLookedAt;
            bytesLookedAt += length;
            bool countable = (stopped & newline) == 0 && length - 1 < LongestLine;
            if (countable) {
                std::size_t accents = bitCount(pairedContinuations & before & ~((std::uint64_t{1} << begin) - 1));
                for (std::size_t i = start; i < at + begin; ++i)
                    accents += (bytes[i] & 0xC0) == 0x80;
                // Without a branch for each test: a line's length, which no
                // processor guesses, decides the second.
                countable = (bytes[lineEnd - 1] != ' ') & !m_kept.holdsLength(length - accents);
            }
            if (countable) {
                ++linesCounted;
                bytesCounted += length;
            } else {
                addLine(text.substr(start, length));
            }
        }
        if (newlines != 0)
            lineStart = at + std::size_t(std::bit_width(newlines));
    }
    // Every byte is a newline, or of a line counted at once, or of a line
    // looked at; the text's end ends a line without a byte of its own.
    const std::size_t newlineBytes = linesAtOnce + linesLookedAt - 1;
    m_entryCount += linesAtOnce + linesCounted;
    m_lineBytes += size - newlineBytes - bytesLookedAt + bytesCounted;
}

void Dictionary::addLine(std::string_view line)
{
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ' || line.back() == '\t'))
        line.remove_suffix(1);
    if (line.empty())
        return;
    m_lineBytes += line.size();
    const QByteArrayView bytes(line.data(), qsizetype(line.size()));
    const auto notText = [&](std::size_t &count) {
        ++count;
        m_notTextBytes += line.size();
    };
    if (line.size() > LongestLine) {
        if (!bytes.isValidUtf8())
            notText(m_skipped.notUtf8);
        else if (std::any_of(line.begin(), line.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20; }))
            notText(m_skipped.withControlCharacters);
        else
            ++m_skipped.tooLong;
        return;
    }

    // Most characters are a code point of their own, found by a lookup; a
    // line with one that joins its neighbours goes through ICU's rules.
    std::array<Id, LongestLine> ids;
    std::size_t count = 0;
    Id largest = 0;
    bool joined = false;
    for (std::size_t i = 0; i < line.size();) {
        UChar32 c = 0;
        U8_NEXT(line.data(), i, line.size(), c);
        if (c < 0) {
            notText(m_skipped.notUtf8);
            return;
        }
        const Id id = singleCodePoint(char32_t(c));
        if (id == Control) {
            notText(m_skipped.withControlCharacters);
            return;
        }
        if (id == Complex) {
            joined = true;
        } else {
            ids[count++] = id;
            largest = std::max(largest, id);
        }
    }
    if (joined) {
        count = 0;
        largest = 0;
        for (const std::u16string &character : userCharacters(QString::fromUtf8(bytes))) {
            ids[count] = characterOf(character);
            largest = std::max(largest, ids[count++]);
        }
    }
    ++m_entryCount;
    if (count > LongestWord || !m_kept.holdsLength(count))
        return;
    m_ids.append(ids.data(), count, largest);
    m_starts.push_back(static_cast<std::uint32_t>(m_ids.size()));
}

Dictionary::Id Dictionary::metCodePoint(char32_t c)
{
    Id *slot = nullptr;
    if (c < 0x10000)
        slot = &m_plane0[c];
    else
        slot = &m_otherPlanes.try_emplace(c, Absent).first->second;
    if (*slot == Absent) {
        if (isControl(c)) {
            *slot = Control;
        } else if (u_getIntPropertyValue(UChar32(c), UCHAR_GRAPHEME_CLUSTER_BREAK) != U_GCB_OTHER) {
            *slot = Complex;
        } else {
            char16_t units[2];
            std::size_t length = 0;
            U16_APPEND_UNSAFE(units, length, UChar32(c));
            *slot = added(std::u16string_view(units, length));
        }
    }
    return *slot;
}

Dictionary::Id Dictionary::characterOf(std::u16string_view text)
{
    UChar32 first = 0;
    std::size_t i = 0;
    U16_NEXT(text.data(), i, text.size(), first);
    if (i == text.size()) {
        const Id id = singleCodePoint(char32_t(first));
        if (id != Complex)
            return id;
    }
    const auto found = m_clusters.find(std::u16string(text));
    if (found != m_clusters.end())
        return found->second;
    const Id id = added(text);
    m_clusters.emplace(std::u16string(text), id);
    return id;
}

Dictionary::Id Dictionary::classOf(std::unordered_map<std::u16string, Id> &classes, const std::u16string &folded)
{
    return classes.try_emplace(folded, Id(classes.size())).first->second;
}

Dictionary::Id Dictionary::added(std::u16string_view text)
{
    const FoldedCharacter folded = foldCharacter(text);
    UChar32 base = 0;
    std::size_t i = 0;
    U16_NEXT(text.data(), i, text.size(), base);
    Character character;
    character.text = std::u16string(text);
    character.exact = classOf(m_exactClasses, folded.exact);
    character.plain = classOf(m_plainClasses, folded.withoutAccents);
    character.letter = (U_GET_GC_MASK(base) & U_GC_L_MASK) != 0;
    character.capital = startsWithCapital(text);
    m_plainOf.push_back(character.plain);
    m_characters.push_back(std::move(character));
    return Id(m_characters.size() - 1);
}

template <typename Unit>
std::u16string Dictionary::textOf(const Unit *ids, std::size_t entry) const
{
    std::u16string text;
    for (std::uint32_t i = m_starts[entry]; i < m_starts[entry + 1]; ++i)
        text += m_characters[ids[i]].text;
    return text;
}

std::uint64_t Dictionary::lettersKey(std::array<Id, LongestWord> plain, std::size_t count)
{
    for (std::size_t i = 1; i < count; ++i) {
        for (std::size_t j = i; j > 0 && plain[j - 1] > plain[j]; --j)
            std::swap(plain[j - 1], plain[j]);
    }
    std::uint64_t key = 0xCBF29CE484222325ull ^ count;
    for (std::size_t i = 0; i < count; ++i)
        key = (key ^ plain[i]) * 0x100000001B3ull;
    return key;
}

template <typename Unit>
void Dictionary::indexByLetters(const Unit *ids)
{
    const std::size_t stored = m_starts.size() - 1;
    m_byLetters.clear();
    m_byLetters.reserve(stored);
    std::array<Id, LongestWord> plain{};
    for (std::uint32_t entry = 0; entry < stored; ++entry) {
        const std::size_t count = m_starts[entry + 1] - m_starts[entry];
        for (std::size_t i = 0; i < count; ++i)
            plain[i] = m_plainOf[ids[m_starts[entry] + i]];
        m_byLetters.emplace_back(lettersKey(plain, count), entry);
    }
    std::sort(m_byLetters.begin(), m_byLetters.end());
}

void Dictionary::indexByLetters()
{
    if (m_ids.width() == 1)
        indexByLetters(m_ids.narrow());
    else if (m_ids.width() == 2)
        indexByLetters(m_ids.middle());
    else
        indexByLetters(m_ids.wide());
}

std::vector<Dictionary::Word> Dictionary::wordsAmong(const Query &query) const
{
    if (query.characters.empty() || query.characters.size() > LongestWord)
        return {};
    if (m_ids.width() == 1)
        return search(m_ids.narrow(), query);
    if (m_ids.width() == 2)
        return search(m_ids.middle(), query);
    return search(m_ids.wide(), query);
}

template <typename Unit>
std::vector<Dictionary::Word> Dictionary::search(const Unit *ids, const Query &query) const
{
    const std::vector<std::u16string> &characters = query.characters;
    const std::size_t n = characters.size();
    const std::size_t shortest = query.shortest == 0 ? n : std::min(query.shortest, n);

    // The text's characters as the list's classes; one the list lacks
    // matches nothing. Equal characters stand for each other, so only the
    // first free one of them is tried: each arrangement comes out once, on
    // its first positions, which are the ones that place it in the list.
    std::array<bool, LongestWord> blank{};
    std::array<Id, LongestWord> exact{};
    std::array<Id, LongestWord> plain{};
    std::array<std::uint32_t, LongestWord> earlierEqual{};
    std::array<Id, LongestWord> plainKinds{}; // the distinct plain classes, and how many of each
    std::array<std::uint8_t, LongestWord> plainCounts{};
    std::size_t kinds = 0;
    std::size_t blanks = 0;
    for (std::size_t i = 0; i < n; ++i) {
        for (std::size_t j = 0; j < i; ++j) {
            if (characters[j] == characters[i])
                earlierEqual[i] |= 1u << j;
        }
        blank[i] = query.wildcards && characters[i] == u"?";
        if (blank[i]) {
            ++blanks;
            continue;
        }
        const FoldedCharacter folded = foldCharacter(characters[i]);
        const auto exactClass = m_exactClasses.find(folded.exact);
        const auto plainClass = m_plainClasses.find(folded.withoutAccents);
        exact[i] = exactClass == m_exactClasses.end() ? Absent : exactClass->second;
        plain[i] = plainClass == m_plainClasses.end() ? Absent : plainClass->second;
        if (plain[i] == Absent)
            continue;
        std::size_t k = 0;
        while (k < kinds && plainKinds[k] != plain[i])
            ++k;
        if (k == kinds)
            plainKinds[kinds++] = plain[i];
        ++plainCounts[k];
    }

    // Whether the entry's characters, accents left out, are among the
    // text's, the blanks standing for letters that are not.
    const auto canBeSpelt = [&](std::uint32_t begin, std::uint32_t end) {
        std::array<std::uint8_t, LongestWord> left = plainCounts;
        std::size_t blanksLeft = blanks;
        for (std::uint32_t i = begin; i < end; ++i) {
            const Id id = ids[i];
            const Id kind = m_plainOf[id];
            std::size_t k = 0;
            while (k < kinds && plainKinds[k] != kind)
                ++k;
            if (k < kinds && left[k] > 0)
                --left[k];
            else if (blanksLeft > 0 && m_characters[id].letter)
                --blanksLeft;
            else
                return false;
        }
        return true;
    };

    struct Found
    {
        Arrangement arrangement;
        std::vector<std::uint32_t> exact;
        std::vector<std::uint32_t> plain;
    };
    std::vector<Found> found;
    std::unordered_map<std::uint64_t, std::size_t> foundAt;
    Arrangement current;
    std::uint32_t entry = 0;
    std::uint32_t begin = 0;
    const auto place = [&](const auto &self, std::size_t at, std::uint32_t used, bool allExact) -> void {
        if (at == current.length) {
            const auto [slot, isNew] = foundAt.try_emplace(current.key(), found.size());
            if (isNew)
                found.push_back({current, {}, {}});
            (allExact ? found[slot->second].exact : found[slot->second].plain).push_back(entry);
            return;
        }
        const Character &wanted = m_characters[ids[begin + at]];
        for (std::size_t i = 0; i < n; ++i) {
            if ((used & (1u << i)) || (earlierEqual[i] & ~used) != 0)
                continue;
            if (blank[i] ? !wanted.letter : plain[i] != wanted.plain)
                continue;
            current.positions[at] = static_cast<std::uint8_t>(i);
            self(self, at + 1, used | (1u << i), allExact && (blank[i] || exact[i] == wanted.exact));
        }
    };
    const auto consider = [&](std::uint32_t candidate) {
        entry = candidate;
        begin = m_starts[entry];
        const std::uint32_t end = m_starts[entry + 1];
        const std::size_t length = end - begin;
        if (length < shortest || length > n || !canBeSpelt(begin, end))
            return;
        current.length = static_cast<std::uint8_t>(length);
        place(place, 0, 0, true);
    };
    // Only the entries of the text's letters can spell all of them; a
    // letter no entry has spells nothing.
    if (!m_byLetters.empty() && blanks == 0 && shortest == n) {
        if (std::find(plain.begin(), plain.begin() + n, Absent) != plain.begin() + n)
            return {};
        const std::uint64_t key = lettersKey(plain, n);
        auto candidate = std::lower_bound(m_byLetters.begin(), m_byLetters.end(), std::pair<std::uint64_t, std::uint32_t>(key, 0));
        for (; candidate != m_byLetters.end() && candidate->first == key; ++candidate)
            consider(candidate->second);
    } else {
        const std::size_t stored = m_starts.size() - 1;
        for (std::uint32_t e = 0; e < stored; ++e)
            consider(e);
    }
    std::sort(found.begin(), found.end(), [](const Found &a, const Found &b) { return a.arrangement < b.arrangement; });

    // An entry is shown once, at the first arrangement that spells it:
    // with blanks, or letters that fold alike, several can; and a list may
    // hold a spelling twice.
    const auto hashOf = [&](std::uint32_t e) {
        std::uint64_t hash = 0x9E3779B97F4A7C15ull;
        for (std::uint32_t i = m_starts[e]; i < m_starts[e + 1]; ++i)
            hash = (hash ^ ids[i]) * 0x100000001B3ull;
        return static_cast<std::size_t>(hash ^ (hash >> 32));
    };
    const auto sameSpelling = [&](std::uint32_t a, std::uint32_t b) {
        return std::equal(ids + m_starts[a], ids + m_starts[a + 1], ids + m_starts[b], ids + m_starts[b + 1]);
    };
    std::unordered_set<std::uint32_t, decltype(hashOf), decltype(sameSpelling)> shown(16, hashOf, sameSpelling);
    std::vector<Word> words;
    for (const Found &f : found) {
        Word word;
        for (std::size_t i = 0; i < f.arrangement.length; ++i)
            word.arrangement += characters[f.arrangement.positions[i]];
        for (const bool isExact : {true, false}) {
            for (const std::uint32_t e : isExact ? f.exact : f.plain) {
                if (!shown.insert(e).second)
                    continue;
                word.spellings.push_back({textOf(ids, e), isExact, m_characters[ids[m_starts[e]]].capital});
            }
        }
        if (!word.spellings.empty())
            words.push_back(std::move(word));
    }
    return words;
}
