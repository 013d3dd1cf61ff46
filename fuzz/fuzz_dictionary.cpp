// SPDX-License-Identifier: GPL-3.0-or-later
// The dictionary on any bytes as its list, and any word (blanks included)
// with any minimum length: what wordsAmong promises of every answer. The
// same bytes read as a file of them is: UTF-16 turned into UTF-8 line for
// line, UTF-8 as it is.
//
// The input: one byte of options (the low four bits the shortest length,
// 0 to 15, bit 4 the blanks), the word up to the first NUL, the list after.
#include "CharacterFolding.h"
#include "Dictionary.h"
#include "ListEncoding.h"
#include "Require.h"
#include "UserCharacters.h"

#include <QString>
#include <QStringDecoder>

#include <unicode/uchar.h>
#include <unicode/utf16.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace {

// What the reading step makes of the list's bytes: UTF-8 unchanged; UTF-16
// the same text, a code unit that is no text a line left out, never a line
// more or less.
void checkEncoding(std::string_view list)
{
    const QByteArray bytes(list.data(), qsizetype(list.size()));
    const ListEncoding::Encoding encoding = ListEncoding::of(bytes);
    const std::optional<QByteArray> text = ListEncoding::toUtf8(bytes, encoding);
    if (encoding == ListEncoding::Encoding::Utf8) {
        require(text && *text == bytes, "a UTF-8 list changed by its reading");
        return;
    }
    if (encoding != ListEncoding::Encoding::Utf16LittleEndian && encoding != ListEncoding::Encoding::Utf16BigEndian)
        return;
    require(bool(text), "a UTF-16 list not read");
    const bool big = encoding == ListEncoding::Encoding::Utf16BigEndian;
    // A second mark is text, as the reading keeps it.
    QStringDecoder decoder(big ? QStringDecoder::Utf16BE : QStringDecoder::Utf16LE,
                           QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
    const QString decoded = decoder(QByteArrayView(bytes).sliced(2));
    // Qt's decoder keeps a lone surrogate; the reading makes it a line left out.
    if (!decoder.hasError() && decoded.isValidUtf16() && bytes.size() % 2 == 0)
        require(QStringDecoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom)(*text)
                    == decoded,
                "a UTF-16 list read as another text");
    require(text->count('\n') == decoded.count(QLatin1Char('\n')), "a UTF-16 list read with other lines");
}

// The list's entries as its lines spell them, read apart from the
// dictionary: every spelling it gives must be one of them.
std::set<std::u16string> entriesOf(std::string_view list)
{
    if (list.substr(0, 3) == "\xEF\xBB\xBF")
        list.remove_prefix(3);
    std::set<std::u16string> entries;
    for (std::size_t start = 0; start <= list.size();) {
        std::size_t end = list.find('\n', start);
        if (end == std::string_view::npos)
            end = list.size();
        std::string_view line = list.substr(start, end - start);
        while (!line.empty() && (line.back() == '\r' || line.back() == ' ' || line.back() == '\t'))
            line.remove_suffix(1);
        QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        const QString decoded = decoder(QByteArrayView(line.data(), qsizetype(line.size())));
        if (!decoder.hasError() && !line.empty())
            entries.insert(decoded.toStdU16String());
        start = end + 1;
    }
    return entries;
}

bool isLetter(const std::u16string &character)
{
    UChar32 base = 0;
    std::size_t i = 0;
    U16_NEXT(character.data(), i, character.size(), base);
    return (U_GET_GC_MASK(base) & U_GC_L_MASK) != 0;
}

// The positions of the word's characters that an arrangement takes: each
// character the first free one equal to it, as the dictionary places it.
std::vector<std::size_t> positionsOf(const std::vector<std::u16string> &arrangement,
                                     const std::vector<std::u16string> &word)
{
    std::vector<std::size_t> positions;
    std::vector<bool> used(word.size(), false);
    for (const std::u16string &character : arrangement) {
        std::size_t i = 0;
        while (i < word.size() && (used[i] || word[i] != character))
            ++i;
        require(i < word.size(), "an arrangement holds a character the word lacks, or more of one");
        used[i] = true;
        positions.push_back(i);
    }
    return positions;
}

bool sameWords(const std::vector<Dictionary::Word> &a, const std::vector<Dictionary::Word> &b)
{
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const Dictionary::Word &x, const Dictionary::Word &y) {
        return x.arrangement == y.arrangement
            && std::equal(x.spellings.begin(), x.spellings.end(), y.spellings.begin(), y.spellings.end(),
                          [](const Dictionary::Spelling &p, const Dictionary::Spelling &q) {
                              return p.text == q.text && p.exact == q.exact && p.name == q.name;
                          });
    });
}

// A dictionary that keeps only what the word can spell, read whole or in
// pieces of whole lines, counts the same entries and lines left out and
// gives the same words as one that keeps everything.
void checkKeptForTheWord(std::string_view list, const Dictionary &whole, const Dictionary::Query &query,
                         const std::vector<Dictionary::Word> &words)
{
    const Dictionary::Kept kept = Dictionary::keptFor(query);
    Dictionary inPieces(kept);
    // Pieces of one line, two, three, ... as they come.
    std::size_t start = 0;
    for (std::size_t lines = 1; start < list.size(); ++lines) {
        std::size_t end = start;
        for (std::size_t i = 0; i < lines && end < list.size(); ++i) {
            const std::size_t newline = list.find('\n', end);
            end = newline == std::string_view::npos ? list.size() : newline + 1;
        }
        inPieces.addLines(list.substr(start, end - start));
        start = end;
    }
    const Dictionary::SkippedLines &a = inPieces.skipped();
    const Dictionary::SkippedLines &b = whole.skipped();
    require(inPieces.entryCount() == whole.entryCount(), "a dictionary that keeps less counts other entries");
    require(a.notUtf8 == b.notUtf8 && a.withControlCharacters == b.withControlCharacters && a.tooLong == b.tooLong,
            "a dictionary that keeps less counts other lines left out");
    require(sameWords(inPieces.wordsAmong(query), words), "a dictionary that keeps less finds other words");
    const Dictionary keptWhole(list, kept);
    require(keptWhole.entryCount() == whole.entryCount() && keptWhole.skippedLines() == whole.skippedLines(),
            "a dictionary that keeps less, read whole, counts other lines");
    require(sameWords(keptWhole.wordsAmong(query), words), "a dictionary that keeps less, read whole, finds other words");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size == 0)
        return 0;
    const std::uint8_t options = data[0];
    const std::string_view rest(reinterpret_cast<const char *>(data + 1), size - 1);
    const std::size_t wordEnd = std::min(rest.find('\0'), rest.size());
    const std::string_view wordBytes = rest.substr(0, wordEnd);
    const std::string_view list = wordEnd < rest.size() ? rest.substr(wordEnd + 1) : std::string_view();

    const std::vector<std::u16string> word
        = userCharacters(QString::fromUtf8(wordBytes.data(), qsizetype(wordBytes.size())));
    Dictionary::Query query{word, std::size_t(options & 0x0F), (options & 0x10) != 0};
    checkEncoding(list);
    const Dictionary dictionary(list);
    const std::vector<Dictionary::Word> words = dictionary.wordsAmong(query);
    if (word.empty() || word.size() > Dictionary::LongestWord) {
        require(words.empty(), "a word of no character, or of too many, has words");
        return 0;
    }
    checkKeptForTheWord(list, dictionary, query, words);

    const std::set<std::u16string> entries = entriesOf(list);
    const std::size_t shortest = query.shortest == 0 ? word.size() : std::min(query.shortest, word.size());
    std::set<std::u16string> shown;
    std::vector<std::size_t> previous;
    for (const Dictionary::Word &found : words) {
        const std::vector<std::u16string> arrangement = userCharacters(QString::fromStdU16String(found.arrangement));
        require(arrangement.size() >= shortest && arrangement.size() <= word.size(),
                "an arrangement shorter than the minimum, or longer than the word");
        const std::vector<std::size_t> positions = positionsOf(arrangement, word);
        // The longest first, then by the positions of the characters.
        require(previous.empty() || previous.size() > positions.size()
                    || (previous.size() == positions.size() && previous < positions),
                "the arrangements are out of order");
        previous = positions;
        require(!found.spellings.empty(), "an arrangement with no spelling");
        bool exactSoFar = true;
        for (const Dictionary::Spelling &spelling : found.spellings) {
            require(entries.count(spelling.text) == 1, "a spelling that is no entry of the list");
            require(shown.insert(spelling.text).second, "a spelling shown twice");
            require(exactSoFar || !spelling.exact, "an exact spelling after one that differs by its accents");
            exactSoFar = spelling.exact;
            const std::vector<std::u16string> letters = userCharacters(QString::fromStdU16String(spelling.text));
            require(letters.size() == arrangement.size(), "a spelling of another length than its arrangement");
            for (std::size_t i = 0; i < letters.size(); ++i) {
                const bool blank = query.wildcards && arrangement[i] == u"?";
                const FoldedCharacter wanted = foldCharacter(arrangement[i]);
                const FoldedCharacter given = foldCharacter(letters[i]);
                if (blank)
                    require(isLetter(letters[i]), "a blank that stands for no letter");
                else
                    require(wanted.withoutAccents == given.withoutAccents, "a spelling not made of the word's letters");
                require(blank || !spelling.exact || wanted.exact == given.exact, "an exact spelling that is not exact");
            }
        }
    }
    return 0;
}
