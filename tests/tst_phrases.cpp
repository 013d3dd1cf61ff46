// SPDX-License-Identifier: GPL-3.0-or-later
#include "PhraseSearch.h"

#include <QCollator>
#include <QFile>
#include <QTest>

#include <algorithm>
#include <functional>
#include <random>

// The phrase search against a plain search that tries every set of
// entries, and its hooks.
class PhrasesTest : public QObject
{
    Q_OBJECT

private slots:
    void readsTheLettersOfAText_data();
    void readsTheLettersOfAText();
    void readsAsciiAsAnyOtherText_data();
    void readsAsciiAsAnyOtherText();
    void findsWhatEverySetOfEntriesFinds_data();
    void findsWhatEverySetOfEntriesFinds();
    void readsEveryLineWhereverItEnds_data();
    void readsEveryLineWhereverItEnds();
    void stopsWhenAHookSays();
};

using Phrases = std::vector<QStringList>;

static std::string listOf(const QStringList &entries)
{
    return entries.join('\n').toStdString() + '\n';
}

static Phrases searched(const std::string &list, const PhraseQuery &query)
{
    Phrases phrases;
    PhraseSearch search(list, query);
    search.run({[&](const std::vector<std::u16string_view> &words) {
                    QStringList phrase;
                    for (const std::u16string_view word : words)
                        phrase << QString::fromUtf16(word.data(), qsizetype(word.size()));
                    phrases.push_back(phrase);
                    return true;
                },
                {}});
    return phrases;
}

static FoldedLetters lettersOf(const QString &text)
{
    const PhraseText read = readPhraseText(text);
    return read.letters;
}

// Every multiset of entries whose letters are the text's, in the order the
// search promises, by brute force.
static Phrases everySet(const QStringList &entries, const QString &text, std::size_t mostWords, std::size_t shortest,
                        const QString &mustHold)
{
    QCollator collator{QLocale(QLocale::Italian, QLocale::Italy)};
    QStringList words;
    for (const QString &entry : entries) {
        const std::optional<FoldedLetters> letters = entryLetters(entry.toStdU16String());
        if (letters && letters->counts.count >= shortest && !words.contains(entry))
            words << entry;
    }
    const auto length = [](const QString &word) { return entryLetters(word.toStdU16String())->counts.count; };
    std::sort(words.begin(), words.end(), [&](const QString &a, const QString &b) {
        if (length(a) != length(b))
            return length(a) > length(b);
        const int order = collator.compare(a, b);
        return order != 0 ? order < 0 : a < b;
    });
    const PhraseLetters all = lettersOf(text).counts;
    const std::string held = lettersOf(mustHold).sequence;
    std::vector<std::vector<qsizetype>> found;
    std::vector<qsizetype> chosen;
    const std::function<void(qsizetype, PhraseLetters)> extend = [&](qsizetype from, PhraseLetters left) {
        if (left.count == 0) {
            found.push_back(chosen);
            return;
        }
        if (chosen.size() == mostWords)
            return;
        for (qsizetype w = from; w < words.size(); ++w) {
            const PhraseLetters letters = entryLetters(words[w].toStdU16String())->counts;
            if (!left.contains(letters))
                continue;
            chosen.push_back(w);
            extend(w, left.without(letters));
            chosen.pop_back();
        }
    };
    extend(0, all);
    std::stable_sort(found.begin(), found.end(), [](const auto &a, const auto &b) { return a.size() < b.size(); });
    Phrases phrases;
    for (const std::vector<qsizetype> &set : found) {
        QStringList phrase;
        bool holds = held.empty();
        for (const qsizetype w : set) {
            phrase << words[w];
            holds = holds || entryLetters(words[w].toStdU16String())->sequence == held;
        }
        if (holds)
            phrases.push_back(phrase);
    }
    return phrases;
}

void PhrasesTest::readsTheLettersOfAText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("refusal");
    QTest::addColumn<QString>("letters");

    const int none = int(PhraseText::Refusal::None);
    QTest::newRow("case and accents") << "CittÀ" << none << "citta";
    QTest::newRow("blanks, apostrophes, hyphens") << "Fratelli d'Italia - d’oro" << none << "fratelliditaliadoro";
    QTest::newRow("a combining accent") << "e\u0301" << none << "e";
    QTest::newRow("full case folding") << "Straße" << none << "strasse";
    QTest::newRow("24 letters") << QString(24, 'a') << none << QString(24, 'a');
    QTest::newRow("25 letters") << QString(25, 'a') << int(PhraseText::Refusal::TooLong) << QString();
    QTest::newRow("a million letters") << QString(1000000, 'a') << int(PhraseText::Refusal::TooLong) << QString();
    QTest::newRow("empty") << "" << int(PhraseText::Refusal::Empty) << "";
    QTest::newRow("blanks only") << " ' - " << int(PhraseText::Refusal::Empty) << "";
    QTest::newRow("a digit") << "ROMA2" << int(PhraseText::Refusal::NotALetter) << QString();
    QTest::newRow("a blank tile") << "MA?IA" << int(PhraseText::Refusal::NotALetter) << QString();
    QTest::newRow("a letter outside a to z") << "æ" << int(PhraseText::Refusal::NotALetter) << QString();
}

void PhrasesTest::readsTheLettersOfAText()
{
    QFETCH(QString, text);
    QFETCH(int, refusal);
    QFETCH(QString, letters);

    const PhraseText read = readPhraseText(text);
    QCOMPARE(int(read.refusal), refusal);
    if (read.refusal == PhraseText::Refusal::None)
        QCOMPARE(QString::fromStdString(read.letters.sequence), letters);
}

void PhrasesTest::readsAsciiAsAnyOtherText_data()
{
    QTest::addColumn<QString>("text");

    for (char16_t unit = 0; unit < 0x80; ++unit)
        QTest::addRow("U+%04X", unsigned(unit)) << QString(QChar(unit));
    QTest::newRow("CR LF") << "ro\r\nma";
    QTest::newRow("a name with blanks and signs") << "Fratelli d'Italia - Roma\t";
}

// ASCII is read without ICU's rules: as the same text is read with them,
// which a blank that is not counted calls for before it, a no-break space
// in a typed text, a typographic apostrophe in an entry.
void PhrasesTest::readsAsciiAsAnyOtherText()
{
    QFETCH(QString, text);

    const PhraseText ascii = readPhraseText(text);
    const PhraseText other = readPhraseText(u'\u00A0' + text);
    QCOMPARE(int(ascii.refusal), int(other.refusal));
    QCOMPARE(uint(ascii.notALetter), uint(other.notALetter));
    QCOMPARE(ascii.letters.sequence, other.letters.sequence);

    const std::optional<FoldedLetters> entry = entryLetters(text.toStdU16String());
    const std::optional<FoldedLetters> otherEntry = entryLetters((u'\u2019' + text).toStdU16String());
    QCOMPARE(entry.has_value(), otherEntry.has_value());
    if (entry)
        QCOMPARE(entry->sequence, otherEntry->sequence);
}

void PhrasesTest::findsWhatEverySetOfEntriesFinds_data()
{
    QTest::addColumn<QStringList>("entries");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("mostWords");
    QTest::addColumn<int>("shortest");
    QTest::addColumn<QString>("mustHold");

    const QStringList small{"a", "b", "ab", "ba", "abc", "c", "cab", "aa", "à", "a'", "bb", "abba", "cc", "ca"};
    QTest::newRow("small, every length") << small << "aabbc" << 0 << 1 << "";
    QTest::newRow("small, two words") << small << "aabbc" << 2 << 1 << "";
    QTest::newRow("small, two letters a word") << small << "aabbcc" << 0 << 2 << "";
    QTest::newRow("small, holding a") << small << "aabbc" << 0 << 1 << "a";
    QTest::newRow("small, one letter a word") << small << "aaaa" << 0 << 1 << "";
    // Random lists over five letters, where phrases abound.
    std::mt19937 random(28);
    for (int round = 0; round < 12; ++round) {
        QStringList entries;
        for (int e = 0; e < 60; ++e) {
            QString entry;
            const int length = 1 + int(random() % 5);
            for (int i = 0; i < length; ++i)
                entry += QChar(u"abcdeàé'"[random() % 8]);
            entries << entry;
        }
        QString text;
        for (int i = 0; i < 9; ++i)
            text += QChar(u"abcde"[random() % 5]);
        QTest::addRow("random %d", round) << entries << text << int(random() % 5) << 1 + int(random() % 2)
                                          << (round % 3 == 0 ? QString(entries.first()) : QString());
    }
}

void PhrasesTest::findsWhatEverySetOfEntriesFinds()
{
    QFETCH(QStringList, entries);
    QFETCH(QString, text);
    QFETCH(int, mostWords);
    QFETCH(int, shortest);
    QFETCH(QString, mustHold);

    PhraseQuery query;
    query.letters = lettersOf(text);
    query.mostWords = std::size_t(mostWords);
    query.shortestWord = std::size_t(shortest);
    if (!mustHold.isEmpty() && readPhraseText(mustHold).refusal == PhraseText::Refusal::None)
        query.mustHold = lettersOf(mustHold);
    else
        mustHold.clear();
    const Phrases expected = everySet(entries, text, mostWords == 0 ? 99 : std::size_t(mostWords),
                                      std::size_t(shortest), mustHold);
    const Phrases found = searched(listOf(entries), query);
    QCOMPARE(found, expected);

    // The cap on phrases is the first ones of them all.
    if (expected.size() > 2) {
        query.mostPhrases = 2;
        QCOMPARE(searched(listOf(entries), query), Phrases(expected.begin(), expected.begin() + 2));
    }
}

void PhrasesTest::readsEveryLineWhereverItEnds_data()
{
    QTest::addColumn<QByteArray>("before"); // what comes before the entries
    QTest::addColumn<QByteArray>("after");

    // The list is read 64 bytes at a time: an entry is found whichever of
    // them its line starts or ends in.
    for (int length = 0; length <= 70; ++length) {
        const QByteArray ruledOut(length, 'x');
        QTest::addRow("after a line of %d bytes", length) << ruledOut + '\n' << QByteArray();
        QTest::addRow("after %d bytes of a line ruled out late", length) << "rom" + ruledOut + '\n' << QByteArray();
        QTest::addRow("before %d bytes, the last line without its end", length) << QByteArray() << '\n' + ruledOut;
    }
    QTest::newRow("a byte order mark") << QByteArray("\xEF\xBB\xBF") << QByteArray();
    QTest::newRow("empty lines and blanks") << QByteArray("\n\n  \n\r\n") << QByteArray("\n\n\n");
    QTest::newRow("a line that is not UTF-8") << QByteArray("rom\xFF\n") << QByteArray("\nro\xC3ma");
    QTest::newRow("a NUL") << QByteArray("ro\0ma\n", 6) << QByteArray("\nro\0ma", 6);
}

// As the list comes, whole or in pieces of whole lines.
void PhrasesTest::readsEveryLineWhereverItEnds()
{
    QFETCH(QByteArray, before);
    QFETCH(QByteArray, after);

    const QByteArray list = before + "roma\nramo\r\nmora  \nor ma\n" + "mar'o\naroma" + after;
    PhraseQuery query;
    query.letters = lettersOf("roma");
    const Phrases expected = searched(listOf({"roma", "ramo", "mora", "or ma", "mar'o"}), query);
    QCOMPARE(expected.size(), std::size_t(5));
    QCOMPARE(searched(list.toStdString(), query), expected);

    std::vector<std::string> pieces{{}};
    for (const char c : list.toStdString()) {
        pieces.back() += c;
        if (c == '\n')
            pieces.emplace_back();
    }
    PhraseSearch inPieces(query);
    for (const std::string &piece : pieces)
        inPieces.addLines(piece);
    Phrases found;
    inPieces.run({[&](const std::vector<std::u16string_view> &words) {
                      QStringList phrase;
                      for (const std::u16string_view word : words)
                          phrase << QString::fromUtf16(word.data(), qsizetype(word.size()));
                      found.push_back(phrase);
                      return true;
                  },
                  {}});
    QCOMPARE(found, expected);
}

void PhrasesTest::stopsWhenAHookSays()
{
    // Every pair of 24 letters: billions of phrases, never all found.
    QStringList entries;
    const QString letters = "abcdefghijklmnopqrstuvwx";
    for (const QChar a : letters) {
        for (const QChar b : letters)
            entries << QString(a) + b;
    }
    const std::string list = listOf(entries);
    PhraseQuery query;
    query.letters = lettersOf(letters);

    PhraseSearch search(list, query);
    int phrases = 0;
    QVERIFY(!search.run({[&](const std::vector<std::u16string_view> &words) {
                             return words.size() == 12 && ++phrases < 1000;
                         },
                         {}}));
    QCOMPARE(phrases, 1000);

    // Between phrases the progress hook is asked too, and ends it as well.
    int progress = 0;
    QVERIFY(!search.run({[](const std::vector<std::u16string_view> &) { return true; },
                         [&] { return ++progress < 3; }}));
    QCOMPARE(progress, 3);
}

QTEST_GUILESS_MAIN(PhrasesTest)
#include "tst_phrases.moc"
