// SPDX-License-Identifier: GPL-3.0-or-later
#include "Dictionary.h"
#include "DictionaryFile.h"
#include "EngineRun.h"
#include "FakeWordListRegistry.h"
#include "ListFile.h"
#include "OrdinaryUser.h"
#include "UserCharacters.h"
#include "WordListRegistry.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <optional>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif

// The word list tests/data/dizionario.txt holds what real lists do: a byte
// order mark, CR LF and LF, blank lines, blanks after a word, two lines that
// are not UTF-8, accents precomposed and combining, an apostrophe, names,
// a sharp s, more of one letter than the index counts, no final line end.
class DictionaryTest : public QObject
{
    Q_OBJECT

private slots:
    // Runs once before the tests; if it fails, none of them is run.
    void initTestCase();
    void readsTheListAsItComes();
    void findsTheWordsAmongTheArrangements_data();
    void findsTheWordsAmongTheArrangements();
    void findsTheWordsOfAListOfItsOwn_data();
    void findsTheWordsOfAListOfItsOwn();
    void countsTheLinesItSkips();
    void keepsWhatOneWordCanSpell_data();
    void keepsWhatOneWordCanSpell();
    void readsTheEncodingsWindowsWrites_data();
    void readsTheEncodingsWindowsWrites();
    void agreesWithEveryArrangementChecked_data();
    void agreesWithEveryArrangementChecked();
    void readsInPiecesWhatItReadsWhole_data();
    void readsInPiecesWhatItReadsWhole();
    void readsInPiecesAListThatChanges_data();
    void readsInPiecesAListThatChanges();
    void failsOnAListItCannotRead_data();
    void failsOnAListItCannotRead();
    void keepsWhatItReadWhenTheListChanges_data();
    void keepsWhatItReadWhenTheListChanges();
    void readsEveryEntryOfTheRegistry();
    void judgesEachEntry_data();
    void judgesEachEntry();
    void findsAListByName_data();
    void findsAListByName();
    void opensARegisteredList_data();
    void opensARegisteredList();
    void choosesTheDefaultList_data();
    void choosesTheDefaultList();

private:
    // The fixture with the index that open builds when none is asked for. Opened once and only
    // read by the tests.
    std::unique_ptr<DictionaryFile> m_fixture;
    // The same fixture with the index for many words, which must give the same answers.
    std::unique_ptr<DictionaryFile> m_indexed;
};

// QFINDTESTDATA looks in several places, among them the folder of this source file, so the test
// does not depend on the folder it is started from.
static QString fixturePath()
{
    return QFINDTESTDATA("data/dizionario.txt");
}

// "ARMO: armo, ~armò": each spelling, "~" where only its accents differ,
// "!" for a name.
static QStringList described(const std::vector<Dictionary::Word> &words)
{
    // Gives one line for each arrangement, so that a whole answer, with its order and its marks,
    // can be compared as a list of strings. Where both marks apply, "~" comes before "!", as in
    // "RÒMA: ~!Roma".
    QStringList lines;
    for (const Dictionary::Word &word : words) {
        QStringList spellings;
        for (const Dictionary::Spelling &spelling : word.spellings)
            spellings << QString(spelling.exact ? "" : "~") + (spelling.name ? "!" : "")
                    + QString::fromStdU16String(spelling.text);
        lines << QString::fromStdU16String(word.arrangement) + ": " + spellings.join(", ");
    }
    return lines;
}

// One string for each character the user sees: a letter with its combining accent is one of them,
// though it takes two UTF-16 units.
static std::vector<std::u16string> charactersOf(const QString &text)
{
    return userCharacters(text);
}

// As a run of that one word reads the list: in pieces, keeping only what
// the word can spell.
static std::unique_ptr<DictionaryFile> openForOneWord(const QString &path, const Dictionary::Query &query,
                                                      QString *failure)
{
    // The dictionary that comes back holds only what this query can spell, so it must be asked
    // this query and no other.
    return DictionaryFile::open(path, failure, DictionaryFile::Index::Words, Dictionary::keptFor(query));
}

void DictionaryTest::initTestCase()
{
    QString failure;
    m_fixture = DictionaryFile::open(fixturePath(), &failure);
    QVERIFY2(m_fixture, qPrintable(failure));
    m_indexed = DictionaryFile::open(fixturePath(), &failure, DictionaryFile::Index::ManyWords);
    QVERIFY2(m_indexed, qPrintable(failure));
}

void DictionaryTest::readsTheListAsItComes()
{
    const Dictionary &dictionary = m_fixture->dictionary();
    QCOMPARE(dictionary.entryCount(), std::size_t(25));
    QCOMPARE(dictionary.skippedLines(), std::size_t(2));
    // The description carries both counts; for a single entry or line it says "voce" and "riga
    // saltata" instead.
    QCOMPARE(m_fixture->description(), QString("dizionario.txt, 25 voci, 2 righe saltate"));
}

// Arrangements come in the order of the places their characters had in the text. With R, O, M, A
// numbered 0 to 3, ROMA is 0123, RAMO 0321, ORMA 1023, MORA 2103 and ARMO 3021.
void DictionaryTest::findsTheWordsAmongTheArrangements_data()
{
    QTest::addColumn<QString>("text");
    // With 0 only words that use all the characters are expected; with 2, MAGIA also gives the
    // three letters of ama.
    QTest::addColumn<int>("shortest");
    // When true, "?" stands for a letter that is not given; when false it is a character like the
    // others, so MAGI? finds nothing.
    QTest::addColumn<bool>("wildcards");
    QTest::addColumn<QStringList>("expected");

    // In the list's order: ROMA, RAMO, ORMA, MORA, ARMO.
    QTest::newRow("case folded, a name, BOM and CR LF") << "ROMA" << 0 << false
        << QStringList{"ROMA: !Roma", "RAMO: ramo", "ORMA: orma", "MORA: mora", "ARMO: armo, ~armò"};
    // Arrangements keep the case as typed; spellings keep the case of the list.
    QTest::newRow("as typed in lower case") << "roma" << 0 << false
        << QStringList{"roma: !Roma", "ramo: ramo", "orma: orma", "mora: mora", "armo: armo, ~armò"};
    // The typed accent moves with its letter. Only armò agrees with it and is exact, so it comes
    // before armo; the other words are found by leaving accents aside.
    QTest::newRow("the accent typed") << "ARMÒ" << 0 << false
        << QStringList{"ARMÒ: armò, ~armo", "RAMÒ: ~ramo", "RÒMA: ~!Roma", "MÒRA: ~mora", "ÒRMA: ~orma"};
    QTest::newRow("accents ignored in the second pass") << "CITTA" << 0 << false << QStringList{"CITTA: ~città"};
    QTest::newRow("the exact accent") << "CITTÀ" << 0 << false << QStringList{"CITTÀ: città"};
    QTest::newRow("PORTA, accented forms after") << "PORTA" << 0 << false
        << QStringList{"PORTA: porta", "POTRA: ~potrà", "PRATO: prato", "PARTO: parto", "TARPO: ~tarpò"};
    QTest::newRow("an apostrophe matches an apostrophe") << "L'ORA" << 0 << false << QStringList{"L'ORA: l'ora"};
    QTest::newRow("no apostrophe, no entry with one") << "LORA" << 0 << false << QStringList{"LORA: lora"};
    QTest::newRow("a combining accent in the list") << "CAFÉ" << 0 << false << QStringList{"CAFÉ: cafe\u0301"};
    // The capital sharp s and the small one both fold to "ss", so the two match, while the
    // arrangement still shows the single character typed.
    QTest::newRow("full case folding") << "STRAẞE" << 0 << false << QStringList{"STRAẞE: straße"};
    QTest::newRow("a name among words") << "MANGIARE" << 0 << false
        << QStringList{"MANGIARE: mangiare", "GERMANIA: !Germania"};
    QTest::newRow("digits are no word") << "1234" << 0 << false << QStringList{};
    QTest::newRow("more of one letter than counted") << "ZZZZZZZZ" << 0 << false << QStringList{};
    QTest::newRow("a question mark without blanks") << "MAGI?" << 0 << false << QStringList{};
    // Longest first, then in the list's order.
    QTest::newRow("shorter words too") << "MAGIA" << 2 << false
        << QStringList{"MAGIA: magia", "AMA: ama"};
    QTest::newRow("blanks") << "MA?IA" << 0 << true << QStringList{"MA?IA: magia"};
    QTest::newRow("blanks and shorter words") << "MANG??" << 5 << true
        << QStringList{"MANG??: mangia", "MAG??: magia", "GAM??: gamma"};
    // A and a fold alike, so both Ama (021) and amA (120) spell ama. The entry is given once,
    // under the arrangement that comes first.
    QTest::newRow("letters that fold alike, each entry once") << "Aam" << 0 << false << QStringList{"Ama: ama"};
}

// Asks one question of the list read in three ways: with the default index, with the index for
// many words, and keeping only what the query can spell. All three have to agree.
void DictionaryTest::findsTheWordsAmongTheArrangements()
{
    QFETCH(QString, text);
    QFETCH(int, shortest);
    QFETCH(bool, wildcards);
    QFETCH(QStringList, expected);

    const Dictionary::Query query{charactersOf(text), std::size_t(shortest), wildcards};
    QCOMPARE(described(m_fixture->dictionary().wordsAmong(query)), expected);
    // Looked up by its letters, as for many words, or read whole.
    QCOMPARE(described(m_indexed->dictionary().wordsAmong(query)), expected);
    QString failure;
    const std::unique_ptr<DictionaryFile> forTheWord = openForOneWord(fixturePath(), query, &failure);
    QVERIFY2(forTheWord, qPrintable(failure));
    QCOMPARE(described(forTheWord->dictionary().wordsAmong(query)), expected);
    // The entries left out still count: the list read for one word reports the same number of
    // entries and skipped lines as the whole list.
    QCOMPARE(forTheWord->description(), m_fixture->description());
}

void DictionaryTest::findsTheWordsOfAListOfItsOwn_data()
{
    QTest::addColumn<QByteArray>("list");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("expected");

    // Only ab and dé are made of two letters: 3d has a digit, 1 is a single digit, and the others
    // have three characters.
    QTest::newRow("? is a letter, accented or not") << QByteArray("3d\nx-y\n4x4\nb’a\nab\ndé\na b\n1\n")
                                                     << "??" << QStringList{"??: ab, dé"};
    // Each entry here has three characters, so it is not the length that rules it out but the
    // digit, sign, apostrophe or blank among them.
    QTest::newRow("? is never a digit, a sign or a blank")
        << QByteArray("3d\nx-y\n4x4\nb’a\na b\nl'a\n") << "???" << QStringList{};
    QTest::newRow("? beside letters") << QByteArray("3d\nx-y\nxy\n") << "X?" << QStringList{"X?: xy"};
    // The literal is split because a hex escape runs on as long as hex digits follow: without the
    // split, the a would become part of \x81. Letter and accent together fill one blank.
    QTest::newRow("a letter with a combining accent") << QByteArray("k\xCC\x81" "a\n") << "??"
                                                       << QStringList{"??: k\u0301a"};
    // Long entries of plain letters are told apart at once; a blank after
    // eight letters leaves an entry of eight.
    QTest::newRow("eight letters and a blank, among longer entries")
        << QByteArray("abcdefghi\nàbcdéfghì\nabcdefgh \nœœœœœœœœœ\nabcdefgh\xcc\x81\n") << "HGFEDCBA"
        << QStringList{"ABCDEFGH: abcdefgh, ~abcdefgh\u0301"};
    // Мир begins with a capital and so is marked as a name. Spellings of one arrangement come in
    // the order of the list, here the name first.
    QTest::newRow("Cyrillic, a name first") << QByteArray("Мир\nрим\nмир\n") << "МИР"
                                             << QStringList{"МИР: !Мир, мир", "РИМ: рим"};
    // The list's final sigma ς and the typed Σ fold to the same letter. The accent on ό is what
    // differs, hence the "~".
    QTest::newRow("Greek, accents in the second pass") << QByteArray("καλός\n") << "ΚΑΛΟΣ"
                                                        << QStringList{"ΚΑΛΟΣ: ~καλός"};
    // Roma and roma differ in case and are both given; the second roma adds nothing.
    QTest::newRow("a spelling the list holds twice, once") << QByteArray("roma\nRoma\nroma\n") << "ROMA"
                                                            << QStringList{"ROMA: roma, !Roma"};
    // 300 distinct characters, where one byte can tell only 256 apart. The two of the word come
    // after them, so they are met when those numbers are used up.
    QByteArray hundreds;
    for (char32_t c = 0x4E00; c < 0x4E00 + 300; ++c)
        hundreds += QString::fromUcs4(&c, 1).toUtf8() + '\n';
    QTest::newRow("more distinct characters than one byte numbers")
        << hundreds + "日本\n" << "本日" << QStringList{"日本: 日本"};
    // 70000 distinct characters, more than the 65536 that two bytes can tell apart. They lie past
    // the first plane, so each is a surrogate pair in UTF-16 and four bytes in UTF-8.
    QByteArray thousands;
    for (char32_t c = 0x20000; c < 0x20000 + 70000; ++c)
        thousands += QString::fromUcs4(&c, 1).toUtf8() + '\n';
    // The four bytes are U+20000, the first character of the loop above; the literal is split so
    // that the a is not read as part of \x80.
    QTest::newRow("more distinct characters than two bytes number")
        << thousands + "ab\n\xF0\xA0\x80\x80" "a\n" << "A\U00020000" << QStringList{"\U00020000A: \U00020000a"};
}

// Writes the content to lista.txt in the folder, replacing what an earlier call left there, and
// opens it. Callers rely on that name to open the list again or to expect it in a message. If the
// writing fails it returns null and leaves failure as it was.
static std::unique_ptr<DictionaryFile> listOf(const QTemporaryDir &folder, const QByteArray &content, QString *failure,
                                              DictionaryFile::Index index = DictionaryFile::Index::Letters,
                                              const Dictionary::Kept &kept = {})
{
    const QString path = folder.filePath("lista.txt");
    QFile list(path);
    if (!list.open(QIODevice::WriteOnly) || list.write(content) != content.size())
        return nullptr;
    // Closing writes out what QFile still holds in its buffer, so that open finds the whole list.
    list.close();
    return DictionaryFile::open(path, failure, index, kept);
}


// Asks with blanks first, of the whole list and of the list read for this query; then without
// blanks, where the index for many words is held against the list opened first.
void DictionaryTest::findsTheWordsOfAListOfItsOwn()
{
    QFETCH(QByteArray, list);
    QFETCH(QString, text);
    QFETCH(QStringList, expected);

    QTemporaryDir folder;
    QString failure;
    std::unique_ptr<DictionaryFile> file = listOf(folder, list, &failure);
    QVERIFY2(file, qPrintable(failure));
    const Dictionary::Query query{charactersOf(text), 0, true};
    QCOMPARE(described(file->dictionary().wordsAmong(query)), expected);
    const std::unique_ptr<DictionaryFile> forTheWord = openForOneWord(folder.filePath("lista.txt"), query, &failure);
    QVERIFY2(forTheWord, qPrintable(failure));
    QCOMPARE(described(forTheWord->dictionary().wordsAmong(query)), expected);
    // Without a blank, looked up by its letters too.
    const QString withoutBlanks = QString(text).replace('?', 'A');
    // Each "?" becomes an A, so "X?" is asked as "XA". No row states this answer; the one given
    // here is the measure for the indexed list below.
    const auto unindexed = described(file->dictionary().wordsAmong({charactersOf(withoutBlanks), 0, false}));
    // This lets go of the first dictionary. Its answer is already held as strings in unindexed, so
    // nothing here refers to it any more.
    file = DictionaryFile::open(folder.filePath("lista.txt"), &failure, DictionaryFile::Index::ManyWords);
    QVERIFY2(file, qPrintable(failure));
    QCOMPARE(described(file->dictionary().wordsAmong({charactersOf(withoutBlanks), 0, false})), unindexed);
}

// Twelve lines: two are not UTF-8, four have a control character, one is too long, and five are
// entries: roma, città, mora, lunghissimaparola and perché-così-lunga.
void DictionaryTest::countsTheLinesItSkips()
{
    QTemporaryDir folder;
    QString failure;
    // Its accents make it UTF-8 with damaged lines, not a list of another
    // code page. Long lines of plain letters are told apart at once: the
    // damaged and the controlled among long lines are still found.
    const std::unique_ptr<DictionaryFile> file = listOf(
        folder, "roma\ncittà\nro\xFFma\na\tb\nesc\x1b[2J\n" + QByteArray(600, 'a') + "\nmora\nlunghissimaparola\n"
                    "lunghissima\xFFparola\nlunghissima\tparola\nlunghissimà\x7Fparola\nperché-così-lunga\n", &failure);
    QVERIFY2(file, qPrintable(failure));
    const Dictionary::SkippedLines &skipped = file->dictionary().skipped();
    QCOMPARE(skipped.notUtf8, std::size_t(2));
    QCOMPARE(skipped.withControlCharacters, std::size_t(4));
    QCOMPARE(skipped.tooLong, std::size_t(1));
    QCOMPARE(file->dictionary().entryCount(), std::size_t(5));
}

// No row states an answer: the test compares each list read for the word with the same list read
// in full.
void DictionaryTest::keepsWhatOneWordCanSpell_data()
{
    QTest::addColumn<QByteArray>("list");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("shortest");

    // ramò has to be kept too, since it matches once accents are left aside; rame and roman have
    // letters that ROMA lacks.
    QTest::newRow("its letters, and others") << QByteArray("roma\nramo\nrame\nramò\nRoMa\nroman\n") << "ROMA" << 0;
    QTest::newRow("blanks after the word, and a line of blanks")
        << QByteArray("roma \nmora  \n   \n\nramo\t\nx \n") << "ROMA" << 0;
    // The CR belongs to the line end and must not pass for a letter that the word does not have.
    QTest::newRow("CR LF") << QByteArray("roma\r\nmora\r\nxyz\r\n") << "ROMA" << 0;
    QTest::newRow("no line end at the end") << QByteArray("mora\nroma") << "ROMA" << 0;
    QTest::newRow("a byte order mark") << QByteArray("\xEF\xBB\xBFroma\nmora\n") << "ROMA" << 0;
    QTest::newRow("accents, the word's letters and others")
        << QByteArray("città\ncittà\nçitta\nœuvre\nÀÈÌÒ\n") << "CITTA" << 0;
    // A lead byte before a line end, one as the last byte of the list, a stray continuation byte,
    // and one accent that is whole: only the last belongs to a readable line.
    QTest::newRow("a broken accent") << QByteArray("rom\xC3\nr\xA9oma\nxy\xA9z\nzz\xC3\nrom\xC3\xA0\n\xC3") << "ROMA" << 0;
    // Some of these lines could not spell the word anyway, yet they must still be counted as lines
    // with a control character.
    QTest::newRow("control characters") << QByteArray("ro\x01ma\nxy\x7Fz\nroma\x1B\nroma\n") << "ROMA" << 0;
    // Lines of 600, 513 and 512 bytes: both ways of reading have to agree on which of them are too
    // long.
    QTest::newRow("long lines of other letters, and of its own")
        << QByteArray(600, 'x') + "\n" + QByteArray(513, 'r') + "\nroma\n" + QByteArray(512, 'x') + "\n" << "ROMA" << 0;
    QTest::newRow("an apostrophe") << QByteArray("l'ora\nlora\nl'aro\n") << "L'ORA" << 0;
    // With 1 as the shortest, entries down to a single letter may be answers, so a short line
    // cannot be dropped for its length.
    QTest::newRow("shorter words") << QByteArray("ra\nrom\nx\nroma\nr\n") << "ROMA" << 1;
    // The blank can be any letter: both rima and rxma fit R?MA, so no entry can be dropped for a
    // letter the word does not show.
    QTest::newRow("blanks keep every letter") << QByteArray("roma\nrima\nrxma\n") << "R?MA" << 0;
    // рома looks like roma but is written in Cyrillic letters, which ROMA does not have.
    QTest::newRow("letters of other scripts, and combining accents")
        << QByteArray("рим\nroma\xCC\x81\nro\xCC\x81ma\nрома\n") << "ROMA" << 0;
    // Folding turns ẞ into ss, so what the word can spell does not follow from its letters as
    // typed.
    QTest::newRow("a letter that folds to two") << QByteArray("straße\nstrasse\nSTRASSE\n") << "STRAẞE" << 0;
    QTest::newRow("a blank in the word") << QByteArray("a b\nab\nb a\nx y\n") << "A B" << 0;
}

// Whatever the lines' places in the blocks the list is read by: a filler
// line first, of each length up to two blocks and more.
void DictionaryTest::keepsWhatOneWordCanSpell()
{
    QFETCH(QByteArray, list);
    QFETCH(QString, text);
    QFETCH(int, shortest);

    // Wildcards are on for each row; they make a difference only where the text has a "?".
    const Dictionary::Query query{charactersOf(text), std::size_t(shortest), true};
    const Dictionary::Kept kept = Dictionary::keptFor(query);
    // A byte order mark counts only at the very start, so the filler goes in after its three
    // bytes.
    const qsizetype after = list.startsWith("\xEF\xBB\xBF") ? 3 : 0;
    for (int filler = 0; filler < 140; ++filler) {
        // Works on a copy, since insert changes the array it is called on. A filler of length 0
        // still adds its line end, and so a blank line.
        const QByteArray shifted = QByteArray(list).insert(after, QByteArray(filler, 'z') + '\n');
        // A view does not own its bytes; shifted lives to the end of the turn and so outlasts the
        // dictionaries made from it.
        const std::string_view whole(shifted.constData(), std::size_t(shifted.size()));
        const Dictionary everything(whole);
        const Dictionary onlyTheWords(whole, kept);
        // Given the same lines one at a time, so the filter also has to work when each call brings
        // just one line.
        Dictionary inPieces(kept);
        for (qsizetype start = 0; start < shifted.size();) {
            const qsizetype newline = shifted.indexOf('\n', start);
            // A piece includes its line end; the last line may have none and then runs to the end.
            // "mora\nroma" is given as "mora\n" and "roma".
            const qsizetype end = newline < 0 ? shifted.size() : newline + 1;
            inPieces.addLines(whole.substr(std::size_t(start), std::size_t(end - start)));
            start = end;
        }
        const QStringList expected = described(everything.wordsAmong(query));
        // The cast gives both pointers one type, without which the compiler cannot work out the
        // type of the braced list.
        for (const Dictionary *dictionary : {&onlyTheWords, static_cast<const Dictionary *>(&inPieces)}) {
            const QByteArray where = QByteArray::number(filler) + (dictionary == &inPieces ? " bytes before, in pieces" : " bytes before");
            // The message tells how long the filler was and which way of reading failed, enough to
            // repeat that one case.
            QVERIFY2(described(dictionary->wordsAmong(query)) == expected, where);
            // Entries the filter drops are counted all the same, so the counts do not depend on
            // the word asked for.
            QVERIFY2(dictionary->entryCount() == everything.entryCount(), where);
            QVERIFY2(dictionary->skipped().notUtf8 == everything.skipped().notUtf8, where);
            QVERIFY2(dictionary->skipped().withControlCharacters == everything.skipped().withControlCharacters, where);
            QVERIFY2(dictionary->skipped().tooLong == everything.skipped().tooLong, where);
        }
    }
}

// With its byte order mark, as Notepad and PowerShell 5.1 write it.
static QByteArray utf16(const QString &text, bool bigEndian)
{
    // Writes each UTF-16 unit as two bytes, so the mark itself tells the order: FF FE when the low
    // byte comes first, FE FF when the high one does. Units are copied unchecked, which lets a row
    // write a lone surrogate.
    QByteArray bytes;
    for (const QChar c : u'\xFEFF' + text) {
        const char high = char(c.unicode() >> 8);
        const char low = char(c.unicode() & 0xFF);
        bytes += bigEndian ? QByteArray{&high, 1} + low : QByteArray{&low, 1} + high;
    }
    return bytes;
}

// A description beginning with "impossibile" means that the list has to be refused; the expected
// words are then not looked at.
void DictionaryTest::readsTheEncodingsWindowsWrites_data()
{
    QTest::addColumn<QByteArray>("list");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("expected");
    QTest::addColumn<QString>("description"); // or the failure

    const QString words = "città\r\nRoma\r\nmora\r\n";
    // With the index for letters and with that for words alike, the text is decoded first: città
    // is found from CITTA by leaving its accent aside.
    QTest::newRow("UTF-16, little endian") << utf16(words, false) << "CITTA" << QStringList{"CITTA: ~città"}
                                           << "lista.txt, 3 voci";
    QTest::newRow("UTF-16, big endian") << utf16(words, true) << "ROMA" << QStringList{"ROMA: !Roma", "MORA: mora"}
                                        << "lista.txt, 3 voci";
    // The character is a surrogate pair, two units of two bytes each, and has to come out as one
    // character.
    QTest::newRow("UTF-16, a character past the first plane") << utf16("\U00020000b\n", false) << "B\U00020000"
                                                               << QStringList{"\U00020000B: \U00020000b"} << "lista.txt, 1 voce";
    // A lone surrogate is no character, so its line is skipped and the lines around it are kept.
    QTest::newRow("UTF-16, a lone surrogate") << utf16("roma\n" + QString(QChar(0xD800)) + "x\nmora\n", true) << "ROMA"
                                              << QStringList{"ROMA: roma", "MORA: mora"}
                                              << "lista.txt, 2 voci, 1 riga saltata";
    // The extra byte is half a unit at the end of mora, which has no line end after it; that last
    // line is skipped and the two before it stand.
    QTest::newRow("UTF-16, an odd last byte") << utf16("roma\nramo\nmora", false) + 'a' << "ROMA"
                                              << QStringList{"ROMA: roma", "RAMO: ramo"} << "lista.txt, 2 voci, 1 riga saltata";
    // Notepad's "ANSI" in Western Europe.
    const QByteArray windows1252 = "citt\xE0\r\nperch\xE9\r\nRoma\r\n";
    // The test puts the path of the list in place of %1.
    const QString notText = "impossibile leggere il dizionario %1: non è testo UTF-8 (è un file binario, o in un'altra codifica)";
    // A control character leaves a line out before its accent is read; the
    // other lines keep the list mostly text.
    const QByteArray accentsAfterControls = "citt\x01\xE0\nperch\x01\xE9\nRoma\ncasa\ncane\ngatto\nporta\n";
#ifdef Q_OS_WIN
    QTest::newRow("Windows-1252") << windows1252 << "PERCHE" << QStringList{"PERCHE: ~perché"} << "lista.txt, 3 voci";
    // Seven lines: the two with a control character are skipped, which leaves Roma, casa, cane,
    // gatto and porta.
    QTest::newRow("Windows-1252, each accent after a control character") << accentsAfterControls << "ROMA"
        << QStringList{"ROMA: !Roma"} << "lista.txt, 5 voci, 2 righe saltate";
    // Windows-1252 gives 0x81 no character, so only the line that has it is left out.
    QTest::newRow("Windows-1252, a byte it leaves undefined") << windows1252 + "ro\x81ma\r\n" << "CITTA"
        << QStringList{"CITTA: ~città"} << "lista.txt, 3 voci, 1 riga saltata";
#else
    // Off Windows the same bytes are refused as a whole rather than read in a guessed code page.
    QTest::newRow("Windows-1252, refused") << windows1252 << "PERCHE" << QStringList{} << notText;
    QTest::newRow("Windows-1252, a byte it leaves undefined, refused") << windows1252 + "ro\x81ma\r\n" << "CITTA"
                                                                       << QStringList{} << notText;
    QTest::newRow("Windows-1252, each accent after a control character, refused") << accentsAfterControls << "ROMA"
                                                                                   << QStringList{} << notText;
#endif
    // More well-formed accents than broken bytes: UTF-8 with a damaged line.
    QTest::newRow("UTF-8, one line in Windows-1252") << QByteArray("città\nperché\nRoma\nmor\xE0\n") << "CITTA"
                                                     << QStringList{"CITTA: ~città"} << "lista.txt, 3 voci, 1 riga saltata";
}

void DictionaryTest::readsTheEncodingsWindowsWrites()
{
    QFETCH(QByteArray, list);
    QFETCH(QString, text);
    QFETCH(QStringList, expected);
    QFETCH(QString, description);

    // Whole, and as a run of one word reads it: in pieces, then again
    // whole for its encoding.
    const Dictionary::Query query{charactersOf(text), 0, false};
    // The filter goes only with the index for words; with the other index the list is read
    // unfiltered.
    for (const DictionaryFile::Index index : {DictionaryFile::Index::Letters, DictionaryFile::Index::Words}) {
        QTemporaryDir folder;
        QString failure;
        const Dictionary::Kept kept = index == DictionaryFile::Index::Words ? Dictionary::keptFor(query) : Dictionary::Kept{};
        const std::unique_ptr<DictionaryFile> file = listOf(folder, list, &failure, index, kept);
        if (description.startsWith("impossibile")) {
            QVERIFY(!file);
            // The folder is a new one each time, so the expected message gets its path only here.
            QCOMPARE(failure, description.arg(folder.filePath("lista.txt")));
            continue;
        }
        QVERIFY2(file, qPrintable(failure));
        QCOMPARE(file->description(), description);
        QCOMPARE(described(file->dictionary().wordsAmong(query)), expected);
    }
}

void DictionaryTest::agreesWithEveryArrangementChecked_data()
{
    QTest::addColumn<QString>("text");
    // The row's name is the raw UTF-8; the text has to be decoded from it, or the Ò would be two
    // characters.
    for (const char *text : {"ROMA", "ARMÒ", "PORTA", "MANGIARE", "AMA", "CITTA", "L'ORA"})
        QTest::newRow(text) << QString::fromUtf8(text);
}

// Against the plainest way: every arrangement the list shows, each set
// beside every entry, compared character by character.
void DictionaryTest::agreesWithEveryArrangementChecked()
{
    QFETCH(QString, text);

    QFile list(fixturePath());
    QVERIFY(list.open(QIODevice::ReadOnly));
    // The entries are read here without the classes under test, so that a mistake in those cannot
    // hide in the expected answer as well.
    QStringList entries;
    for (const QByteArray &line : list.readAll().split('\n')) {
        // trimmed takes off the CR and the blanks after a word. The byte order mark sits on the
        // first line only, but removing it from each line does no harm.
        const QString entry = QString::fromUtf8(line).remove(QChar(0xFEFF)).trimmed();
        // Decoding puts the replacement character where bytes are not UTF-8, so this leaves out
        // just the damaged lines.
        if (!entry.isEmpty() && !entry.contains(QChar::ReplacementCharacter))
            entries << entry;
    }
    // Folds the case, splits each letter from its accents, drops the accents and joins up what is
    // left: Città becomes citta, with à taken apart into a and its grave accent.
    const auto withoutAccents = [](const QString &s) {
        QString bare;
        for (QChar c : s.toCaseFolded().normalized(QString::NormalizationForm_D)) {
            if (c.category() != QChar::Mark_NonSpacing)
                bare += c;
        }
        return bare.normalized(QString::NormalizationForm_C);
    };
    QStringList expected;
    // With repeats excluded, so that two equal letters do not list an arrangement twice.
    for (const QString &arrangement : EngineRun::oracle(charactersOf(text), true)) {
        QStringList exact;
        QStringList accentBlind;
        for (const QString &entry : entries) {
            // Both sides are brought to composed form, so an accent written as a combining mark
            // equals the precomposed one.
            if (entry.toCaseFolded().normalized(QString::NormalizationForm_C)
                == arrangement.toCaseFolded().normalized(QString::NormalizationForm_C))
                exact << entry;
            else if (withoutAccents(entry) == withoutAccents(arrangement))
                accentBlind << "~" + entry;
        }
        // Exact spellings come before those that differ in accents, whatever their order in the
        // list; an arrangement with neither is left out.
        if (!exact.isEmpty() || !accentBlind.isEmpty())
            expected << arrangement + ": " + (exact + accentBlind).join(", ");
    }
    for (const DictionaryFile *file : {m_fixture.get(), m_indexed.get()}) {
        QStringList found = described(file->dictionary().wordsAmong({charactersOf(text), 0, false}));
        // This plain comparison does not judge which entries are names, so the mark is taken out
        // of the answer.
        found.replaceInStrings("!", "");
        QCOMPARE(found, expected);
    }
}

// The text DictionaryFile::readInPieces gives, how many pieces, and
// whether it began again; or nothing, and why.
struct Pieces
{
    // Nothing when the reading failed, which is not the same as the empty text of an empty list.
    std::optional<std::string> text;
    QString failure;
    // Counted over the whole reading: beginning again clears the text but not this number.
    int pieces = 0;
    int again = 0;
    bool wholeLines = true; // every piece but the last ends its line
};

// Passes two functions to the reader: one takes each piece of text, the other is called when the
// reader starts over and what it gave so far no longer counts.
static Pieces readInPieces(const QString &path)
{
    Pieces read;
    std::string text;
    const bool done = DictionaryFile::readInPieces(path, &read.failure,
                                                   {[&](std::string_view lines) {
                                                        // Looks at the text before the new piece is added,
                                                        // so it is the piece before that must end its line;
                                                        // the last piece is not held to it. After a new
                                                        // beginning the text is empty and the next piece
                                                        // starts afresh.
                                                        read.wholeLines = read.wholeLines && (text.empty() || text.back() == '\n');
                                                        text += lines;
                                                        ++read.pieces;
                                                    },
                                                    [&] {
                                                        // What follows is the text from its beginning, so
                                                        // keeping the earlier pieces would give their lines
                                                        // twice.
                                                        text.clear();
                                                        ++read.again;
                                                    }});
    // A reading that broke off may have left some text behind; it is not passed on as if it were
    // the whole.
    if (done)
        read.text = text;
    return read;
}

void DictionaryTest::readsInPiecesWhatItReadsWhole_data()
{
    QTest::addColumn<QByteArray>("list");
    QTest::addColumn<int>("again"); // 1 where it is read whole instead, and can be

    QByteArray large;
    // Lines vary in length, some have a two-byte letter and some end in CR LF: the first is
    // "città0\r\n", the second "parola1\n". So the cuts between pieces meet different bytes.
    for (int i = 0; large.size() < 300000; ++i)
        large += (i % 7 == 0 ? "città" : "parola") + QByteArray::number(i) + (i % 3 == 0 ? "\r\n" : "\n");
    QTest::newRow("pieces of a large list") << large << 0;
    QTest::newRow("without its last line end") << large + "roma" << 0;
    // A line of 200000 bytes does not fit 64 KiB, yet it has to come in one piece, since pieces
    // end where lines do.
    QTest::newRow("a line longer than a piece") << "roma\n" + QByteArray(200000, 'a') + "\nmora\n" << 0;
    QTest::newRow("a byte order mark") << "\xEF\xBB\xBF" + large << 0;
    QTest::newRow("empty") << QByteArray() << 0;
    QTest::newRow("one line") << QByteArray("roma") << 0;
    QTest::newRow("a line not UTF-8 at the start") << "citt\xE0\n" + large << 1;
    // Here the bad line is met only after many good pieces have been given out, and they have to
    // be taken back.
    QTest::newRow("a line not UTF-8 in the end") << large + "citt\xE0\n" << 1;
    // The length is given because the literal holds NULs, at the first of which it would otherwise
    // end.
    QTest::newRow("UTF-16") << QByteArray("\xFF\xFEr\0o\0m\0a\0", 10) << 1;
}

// Read in pieces, a list gives just the text it gives read whole.
void DictionaryTest::readsInPiecesWhatItReadsWhole()
{
    QFETCH(QByteArray, list);
    QFETCH(int, again);

    QTemporaryDir folder;
    const QString path = folder.filePath("lista.txt");
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly) && file.write(list) == list.size());
    file.close();

    QString failure;
    // The list read whole is the measure. No index is built, as only its text is compared.
    const std::unique_ptr<DictionaryFile> whole = DictionaryFile::open(path, &failure, DictionaryFile::Index::None);
    const Pieces read = readInPieces(path);
    QCOMPARE(read.again, again);
    QVERIFY(read.wholeLines);
    // Where the list cannot be read whole, the pieces have to fail too, with the same message and
    // no text.
    if (!whole) {
        QVERIFY(!read.text);
        QCOMPARE(read.failure, failure);
        return;
    }
    QVERIFY2(read.text, qPrintable(read.failure));
    QCOMPARE(*read.text, std::string(whole->text()));
    // A list of 300000 bytes must come in at least 300000 / 65536 = 4 pieces, which shows that it
    // was not read in one go. For a list shorter than one piece the bound is 0.
    if (again == 0)
        QVERIFY(read.pieces >= list.size() / (64 * 1024));
}

// The lists are changed while the reader is at work, from within the function that takes its first
// piece.
void DictionaryTest::readsInPiecesAListThatChanges_data()
{
    QTest::addColumn<QByteArray>("after"); // what the list holds once its first piece is read
    QTest::addColumn<bool>("grows");

    QTest::newRow("emptied") << QByteArray() << false;
    QTest::newRow("cut in the middle of a line") << QByteArray("ro") << false;
    QTest::newRow("grown by a line") << QByteArray("mora\n") << true;
}

// Read in pieces, a list changed while it is read gives what was there
// when each piece was read, as a list read whole gives what was there when
// it was read: nothing breaks, nothing waits.
void DictionaryTest::readsInPiecesAListThatChanges()
{
    QFETCH(QByteArray, after);
    QFETCH(bool, grows);

    QTemporaryDir folder;
    const QString path = folder.filePath("lista.txt");
    // Over 300000 bytes, so that much of the list is still unread when the first piece arrives.
    QByteArray before;
    for (int i = 0; before.size() < 300000; ++i)
        before += "parola" + QByteArray::number(i) + '\n';
    QFile list(path);
    QVERIFY(list.open(QIODevice::WriteOnly) && list.write(before) == before.size());
    list.close();

    std::string text;
    bool changed = false;
    QString failure;
    QVERIFY2(DictionaryFile::readInPieces(path, &failure,
                                          {[&](std::string_view lines) {
                                               text += lines;
                                               // Only the first piece brings the change; later ones
                                               // are just added to the text.
                                               if (changed)
                                                   return;
                                               changed = true;
                                               QFile file(path);
                                               if (grows) {
                                                   // Inside a lambda a failed QVERIFY leaves the lambda
                                                   // alone. The failure is recorded, and the reading
                                                   // goes on.
                                                   QVERIFY(file.open(QIODevice::Append) && file.write(after) == after.size());
                                               } else {
                                                   // Cuts the same file in place and writes over its
                                                   // start. Replacing it with a new file would leave
                                                   // the old one whole for the reader that has it open.
                                                   QVERIFY(file.open(QIODevice::ReadWrite) && file.resize(after.size()));
                                                   QVERIFY(file.write(after) == after.size());
                                               }
                                           },
                                           [&] { text.clear(); }}),
             qPrintable(failure));
    // Without this the test could pass on a list that was read without being changed.
    QVERIFY(changed);
    // The first piece as it was read, and then what the list holds past it.
    const QByteArray read = QByteArray::fromStdString(text);
    if (grows) {
        // The added line lies past what was read, so it has to come through, once and at the end.
        QCOMPARE(read, before + after);
    } else {
        // At least what the first reading took in, yet less than the whole, since the rest was
        // gone.
        QVERIFY(read.size() >= 32 * 1024 && read.size() < before.size());
        // What was read is an unbroken start of the old list: the bytes written over that start
        // came too late to be seen.
        QVERIFY(before.startsWith(read));
    }
}

void DictionaryTest::failsOnAListItCannotRead_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("failure");
    QTest::addColumn<bool>("asNobody");

    // Each as this user and as nobody; root reads a file without read
    // permission, so that row runs as nobody only.
    const auto row = [](const QString &tag, const QString &name, const QString &failure) {
        // Each of the other rows is added twice, once for either user.
        if (name != "chiuso.txt")
            QTest::newRow(qPrintable(tag)) << name << failure << false;
        QTest::newRow(qPrintable(tag + ", as nobody")) << name << failure << true;
    };
    row("missing", "mancante.txt", "dizionario non trovato: %1");
    row("a folder", "cartella", "impossibile leggere il dizionario %1: è una cartella");
#ifdef Q_OS_UNIX
    row("no permission", "chiuso.txt", "impossibile leggere il dizionario %1: permesso negato");
#endif
    // Sparse: no byte of them is written.
    const QString tooLarge = "impossibile leggere il dizionario %1: è più grande del limite di 256 MiB";
    row("one byte over the limit", "grande.txt", tooLarge);
    // A size past what 32 bits can hold must not be taken for a small one.
    row("over 4 GiB", "enorme.txt", tooLarge);
    const QString notText = "impossibile leggere il dizionario %1: non è testo UTF-8 (è un file binario, o in un'altra codifica)";
    row("UTF-16 without its mark", "utf16-nomark.txt", notText);
    row("full of NULs", "zeros.bin", notText);
    row("random bytes", "random.bin", notText);
}

void DictionaryTest::failsOnAListItCannotRead()
{
    QFETCH(QString, name);
    QFETCH(QString, failure);
    QFETCH(bool, asNobody);

    RUN_AS_NOBODY_IF(asNobody, ordinary)
    QTemporaryDir folder;
    QVERIFY(QDir(folder.path()).mkdir("cartella"));
    QFile closed(folder.filePath("chiuso.txt"));
    QVERIFY(closed.open(QIODevice::WriteOnly) && closed.write("roma\n") == 5);
    closed.close();
    // Done last, after the words are written: from here on the file gives no one leave to read it.
    QVERIFY(closed.setPermissions(QFileDevice::WriteOwner));
    QFile large(folder.filePath("grande.txt"));
    QVERIFY(large.open(QIODevice::WriteOnly) && large.resize(ListFile::LargestSize + 1));
    large.close();
    QFile huge(folder.filePath("enorme.txt"));
    // The cast makes the shift a 64-bit one: 5 << 30 is 5368709120, more than an int can hold.
    QVERIFY(huge.open(QIODevice::WriteOnly) && huge.resize(qint64(5) << 30));
    huge.close();
    const QString words = QStringLiteral("roma\namor\nmora\nramo\n");
    const auto write = [&](const QString &name, const QByteArray &content) {
        QFile file(folder.filePath(name));
        return file.open(QIODevice::WriteOnly) && file.write(content) == content.size();
    };
    // Copies the 20 units as they lie in memory, 40 bytes in all, with no mark before them to tell
    // what they are.
    QVERIFY(write("utf16-nomark.txt", QByteArray(reinterpret_cast<const char *>(words.utf16()), words.size() * 2)));
    QVERIFY(write("zeros.bin", QByteArray(100000, '\0')));
    QByteArray random;
    // A fixed start gives the same bytes in each run, so a failure can be repeated. It must not be
    // zero, from which these shifts yield zeros for ever.
    std::uint32_t state = 2463534242u;
    for (int i = 0; i < 100000; ++i) {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        random += char(state);
    }
    QVERIFY(write("random.bin", random));

    const QString path = folder.filePath(name);
    QString why;
    QVERIFY(!DictionaryFile::open(path, &why));
    QCOMPARE(why, failure.arg(path));

    // Read in pieces, for the phrases, it fails as the same list read whole
    // without the index does.
    const std::unique_ptr<DictionaryFile> whole = DictionaryFile::open(path, &why, DictionaryFile::Index::None);
    const Pieces read = readInPieces(path);
    // Without an index the list may or may not be readable; whichever it is, both ways have to
    // come to the same end.
    QCOMPARE(bool(read.text), bool(whole));
    if (whole)
        QCOMPARE(*read.text, std::string(whole->text()));
    else
        QCOMPARE(read.failure, why);
}

void DictionaryTest::keepsWhatItReadWhenTheListChanges_data()
{
    QTest::addColumn<QByteArray>("after"); // what the list holds once read
    QTest::addColumn<bool>("asNobody");

    // Each change is tried under both users, with the user in the row's name to keep the rows
    // apart.
    for (const bool asNobody : {false, true}) {
        const QString who = asNobody ? ", as nobody" : "";
        QTest::newRow(qPrintable("emptied" + who)) << QByteArray() << asNobody;
        QTest::newRow(qPrintable("cut in the middle" + who)) << QByteArray("ro") << asNobody;
        QTest::newRow(qPrintable("rewritten" + who)) << QByteArray("mora\nramo\n") << asNobody;
    }
}

// Read whole, the list is the program's: a list mapped instead ends the
// program with SIGBUS when it is cut while in use.
void DictionaryTest::keepsWhatItReadWhenTheListChanges()
{
    QFETCH(QByteArray, after);
    QFETCH(bool, asNobody);

    RUN_AS_NOBODY_IF(asNobody, ordinary)
    QTemporaryDir folder;
    const QString path = folder.filePath("lista.txt");
    QByteArray before;
    // 20000 lines, with the two words asked for after them: they stand at the very end, the part
    // that goes first when the file is cut.
    for (int i = 0; i < 20000; ++i)
        before += "parola" + QByteArray::number(i) + '\n';
    before += "Roma\namor\n";
    QFile list(path);
    QVERIFY(list.open(QIODevice::WriteOnly) && list.write(before) == before.size());
    list.close();
    QString failure;
    const std::unique_ptr<DictionaryFile> file = DictionaryFile::open(path, &failure);
    QVERIFY2(file, qPrintable(failure));

    // Shrinks the file itself instead of putting another in its place, so a reader still tied to
    // it would feel the cut.
    QVERIFY(list.open(QIODevice::ReadWrite) && list.resize(0) && list.write(after) == after.size());
    list.close();
    // Neither word can still come from the file: emptied or cut it has neither, and rewritten it
    // holds only mora and ramo.
    QCOMPARE(described(file->dictionary().wordsAmong({charactersOf("ROMA"), 0, false})),
             (QStringList{"ROMA: !Roma", "AMOR: amor"}));
    QCOMPARE(file->dictionary().entryCount(), std::size_t(20002));
}

// "walfa: alfa, alfabetico (Alphabetic)", then its problem if any.
static QStringList described(const std::vector<RegisteredList> &lists, const QString &listFolder)
{
    // Turns the registry's lists into lines that can be compared, one for each list, so that one
    // package may appear more than once.
    QStringList lines;
    for (const RegisteredList &list : lists) {
        QString line = list.package + ": " + list.hashName + ", " + list.language;
        // A path is shown only when it is not simply the Hash-Name inside the list folder, so the
        // expected lines can leave it out.
        if (!list.path.isEmpty() && list.path != QDir(listFolder).filePath(list.hashName))
            line += ", at " + list.path;
        if (!list.usable())
            line += "; " + QString(list.problem).replace(listFolder, "LISTE");
        lines << line;
    }
    return lines;
}

void DictionaryTest::readsEveryEntryOfTheRegistry()
{
    FakeWordListRegistry fake;
    QVERIFY(fake.isValid());
    // Neither is an entry: a folder, and a FIFO, which would wait for a
    // writer for ever.
    QVERIFY(QDir(fake.registryFolder()).mkdir("cartella"));
#ifdef Q_OS_UNIX
    QCOMPARE(mkfifo(QFile::encodeName(QDir(fake.registryFolder()).filePath("wfifo")).constData(), 0644), 0);
#endif
    // Only the four entries the fixture comes with are expected. Those that cannot be used are
    // listed too, each with its reason.
    const WordListRegistry registry(fake.registryFolder(), fake.listFolder());
    QCOMPARE(described(registry.lists(), fake.listFolder()),
             (QStringList{"walfa: alfa, alfabetico (Alphabetic)", "wbeta: beta, beta (Beta)",
                          "wmancante: mancante, mancante (Missing); manca il file LISTE/mancante",
                          "wsenzanome: , senza nome (Nameless); la voce del registro non ha Hash-Name"}));
    // A registry folder that does not exist gives no lists, rather than an error.
    QVERIFY(WordListRegistry(fake.registryFolder() + "/nessuna", fake.listFolder()).lists().empty());
}

void DictionaryTest::judgesEachEntry_data()
{
    QTest::addColumn<QByteArray>("entry");
    QTest::addColumn<QStringList>("expected");

    // Blanks around a value and the CR at the end belong to neither the language nor the file
    // name.
    QTest::newRow("CR LF and blanks") << QByteArray("Language:  gamma (Gamma) \r\nHash-Name:  alfa \r\n")
                                      << QStringList{"wgamma: alfa, gamma (Gamma)"};
    QTest::newRow("keys in another case") << QByteArray("language: gamma\nhash-name: alfa\n")
                                          << QStringList{"wgamma: alfa, gamma"};
    QTest::newRow("no language") << QByteArray("Hash-Name: alfa\n") << QStringList{"wgamma: alfa, "};
    QTest::newRow("an empty Hash-Name") << QByteArray("Language: gamma\nHash-Name:\n")
                                        << QStringList{"wgamma: , gamma; la voce del registro non ha Hash-Name"};
    // An empty file still makes an entry, one with nothing in it, so the user can be told what is
    // wrong with the package.
    QTest::newRow("an empty file") << QByteArray() << QStringList{"wgamma: , ; la voce del registro non ha Hash-Name"};
    // The Hash-Name is joined to the list folder, so it has to be a bare file name; otherwise it
    // would lead to files outside that folder.
    QTest::newRow("a Hash-Name that climbs out") << QByteArray("Hash-Name: ../registry/walfa\n")
        << QStringList{"wgamma: ../registry/walfa, ; l'Hash-Name '../registry/walfa' non è un nome di file"};
    QTest::newRow("a Hash-Name that is a path") << QByteArray("Hash-Name: /etc/passwd\n")
        << QStringList{"wgamma: /etc/passwd, ; l'Hash-Name '/etc/passwd' non è un nome di file"};
    // There is no slash in it, yet it names the folder above, so looking for slashes is not
    // enough.
    QTest::newRow("a Hash-Name of dots") << QByteArray("Hash-Name: ..\n")
        << QStringList{"wgamma: .., ; l'Hash-Name '..' non è un nome di file"};
    QTest::newRow("a list that is missing") << QByteArray("Hash-Name: nessuna\n")
        << QStringList{"wgamma: nessuna, ; manca il file LISTE/nessuna"};
    // A blank line ends one list and the next begins after it, even after several. Both carry the
    // name of the one package.
    QTest::newRow("two lists in one file")
        << QByteArray("Language: gamma (Gamma)\nHash-Name: alfa\n\n\nLanguage: delta (Delta)\nHash-Name: beta\n")
        << QStringList{"wgamma: alfa, gamma (Gamma)", "wgamma: beta, delta (Delta)"};
    QTest::newRow("accents in the language") << QByteArray("Language: français (French)\nHash-Name: alfa\n")
                                             << QStringList{"wgamma: alfa, français (French)"};
}

void DictionaryTest::judgesEachEntry()
{
    QFETCH(QByteArray, entry);
    QFETCH(QStringList, expected);

    FakeWordListRegistry fake;
    QVERIFY(fake.isValid());
    // Takes away the entries the fixture comes with, so that only wgamma is judged; the lists alfa
    // and beta stay for it to name.
    for (const char *package : {"walfa", "wbeta", "wmancante", "wsenzanome"})
        QVERIFY(QFile::remove(QDir(fake.registryFolder()).filePath(package)));
    QVERIFY(fake.addEntry("wgamma", entry));
    QCOMPARE(described(WordListRegistry(fake.registryFolder(), fake.listFolder()).lists(), fake.listFolder()), expected);
}

// A list answers to its Hash-Name, to its whole Language, to the name before the parentheses and
// to the one inside them, in any case of letters.
void DictionaryTest::findsAListByName_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("alsoRegistered"); // as wgamma, with the list gamma
    QTest::addColumn<QString>("expected"); // the Hash-Name found, or the failure

    QTest::newRow("by Hash-Name") << "alfa" << QByteArray() << "alfa";
    QTest::newRow("by Hash-Name, case aside") << "BETA" << QByteArray() << "beta";
    QTest::newRow("by the whole language") << "alfabetico (Alphabetic)" << QByteArray() << "alfa";
    QTest::newRow("by the language's own name") << "Alfabetico" << QByteArray() << "alfa";
    QTest::newRow("by its English name") << "alphabetic" << QByteArray() << "alfa";
    // Two packages now have beta as their language, but a Hash-Name that fits settles it before
    // languages are compared.
    QTest::newRow("the Hash-Name before a language")
        << "beta" << QByteArray("Language: beta (Beta)\nHash-Name: gamma\n") << "beta";
    // Both lists can be used, so neither is picked: the message names them and leaves the choice
    // to the user.
    QTest::newRow("a language of two lists")
        << "Alphabetic" << QByteArray("Language: alfabetico (Alphabetic)\nHash-Name: gamma\n")
        << "'Alphabetic' è la lingua di più dizionari: alfa, gamma; scegline uno per nome";
    // A list that cannot be used does not compete, so the language points to one list again.
    QTest::newRow("a language of two lists, one of them missing")
        << "alphabetic" << QByteArray("Language: alfabetico (Alphabetic)\nHash-Name: nessuna\n") << "alfa";
    QTest::newRow("no such list") << "klingon" << QByteArray()
        << "nessun dizionario registrato si chiama 'klingon' (vorteno --lingue li elenca)";
    QTest::newRow("part of a name is no name") << "alf" << QByteArray()
        << "nessun dizionario registrato si chiama 'alf' (vorteno --lingue li elenca)";
    // When the only match cannot be used, the message gives the reason instead of saying that
    // there is no such list.
    QTest::newRow("its list missing") << "mancante" << QByteArray()
        << "il dizionario 'mancante' (wmancante) non si può usare: manca il file LISTE/mancante";
    QTest::newRow("no Hash-Name") << "Nameless" << QByteArray()
        << "il dizionario 'Nameless' (wsenzanome) non si può usare: la voce del registro non ha Hash-Name";
}

void DictionaryTest::findsAListByName()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, alsoRegistered);
    QFETCH(QString, expected);

    FakeWordListRegistry fake;
    QVERIFY(fake.isValid());
    // The list gamma is added with each extra entry, even where that entry names another list, so
    // whether it is usable depends on the entry alone.
    if (!alsoRegistered.isEmpty())
        QVERIFY(fake.addEntry("wgamma", alsoRegistered) && fake.addList("gamma", "gatto\n"));
    const WordListRegistry registry(fake.registryFolder(), fake.listFolder());
    QString failure;
    const RegisteredList *found = registry.find(name, &failure);
    // One column serves for both outcomes: the Hash-Name when a list is found, the message when
    // find returns null.
    QCOMPARE(found ? found->hashName : failure.replace(fake.listFolder(), "LISTE"), expected);
    if (found)
        QCOMPARE(found->path, QDir(fake.listFolder()).filePath(found->hashName));
}

void DictionaryTest::opensARegisteredList_data()
{
    QTest::addColumn<QString>("hashName");
    QTest::addColumn<QString>("expected"); // the description, or the failure

    QTest::newRow("named by its Hash-Name") << "alfa" << "dizionario alfa, 7 voci";
    // This list is described by its language, where alfa is described by its Hash-Name.
    QTest::newRow("the Italian list, as when none is named") << "italian" << "dizionario italiano, 2 voci";
    QTest::newRow("its list missing") << "mancante"
        << "il dizionario mancante (wmancante) non si può usare: manca il file LISTE/mancante";
    // The name exists in the list folder, so the trouble shows only when it is read, and the
    // message is the one for reading a file.
    QTest::newRow("its list unreadable") << "cartella" << "impossibile leggere il dizionario LISTE/cartella: è una cartella";
}

void DictionaryTest::opensARegisteredList()
{
    QFETCH(QString, hashName);
    QFETCH(QString, expected);

    FakeWordListRegistry fake;
    QVERIFY(fake.isValid());
    QVERIFY(fake.addEntry("witalian", "Language: italiano (Italian)\nHash-Name: italian\n")
            && fake.addList("italian", "Roma\nramo\n"));
    QVERIFY(fake.addEntry("wcartella", "Hash-Name: cartella\n") && QDir(fake.listFolder()).mkdir("cartella"));
    const WordListRegistry registry(fake.registryFolder(), fake.listFolder());
    // The two ends come from separate calls, so lists() has to give the same vector each time.
    const auto list = std::find_if(registry.lists().begin(), registry.lists().end(),
                                   [&](const RegisteredList &list) { return list.hashName == hashName; });
    // Checked before the iterator is used, as the end of the vector must not be read.
    QVERIFY(list != registry.lists().end());
    QString failure;
    const std::unique_ptr<DictionaryFile> file = DictionaryFile::open(*list, &failure);
    QCOMPARE(file ? file->description() : failure.replace(fake.listFolder(), "LISTE"), expected);
}

void DictionaryTest::choosesTheDefaultList_data()
{
    // The names of the files put into the list folder; no registry entry is made for them.
    QTest::addColumn<QStringList>("present");
    QTest::addColumn<QString>("expected"); // the description, or the failure

#ifdef Q_OS_WIN
    // The list it carries, whatever the folder holds.
    QTest::newRow("the Italian list it carries") << QStringList{"words"} << "dizionario italiano, 116.758 voci";
#else
    // With both there, italian is taken and words is left: 2 entries are expected, not 3.
    QTest::newRow("the Italian list first") << QStringList{"italian", "words"} << "dizionario italiano, 2 voci";
    QTest::newRow("then the system's default") << QStringList{"words"} << "dizionario di sistema, 3 voci";
    QTest::newRow("neither") << QStringList{} << "nessun dizionario: installa il pacchetto witalian (LISTE/italian)";
#endif
}

// Through the variable the program reads, as it reads it.
void DictionaryTest::choosesTheDefaultList()
{
    QFETCH(QStringList, present);
    QFETCH(QString, expected);

    FakeWordListRegistry fake;
    QVERIFY(fake.isValid());
    if (present.contains("italian"))
        QVERIFY(fake.addList("italian", "Roma\nramo\n"));
    if (present.contains("words"))
        QVERIFY(fake.addList("words", "dog\ngod\ncat\n"));
    // The environment belongs to the whole process, so the old value is kept to be put back.
    const QByteArray before = qgetenv("VORTENO_DICT_FOLDER");
    qputenv("VORTENO_DICT_FOLDER", QFile::encodeName(fake.listFolder()));
    QString failure;
    // An empty path asks for the default list.
    const std::unique_ptr<DictionaryFile> file = DictionaryFile::open(QString(), &failure);
    // Put back before the comparison, which leaves the function when it fails. A variable that was
    // not set is removed again, not set to nothing.
    if (before.isNull())
        qunsetenv("VORTENO_DICT_FOLDER");
    else
        qputenv("VORTENO_DICT_FOLDER", before);
    QCOMPARE(file ? file->description() : failure.replace(fake.listFolder(), "LISTE"), expected);
}

// Makes a QCoreApplication only: these tests show no window, so they need no display.
QTEST_GUILESS_MAIN(DictionaryTest)
#include "tst_dictionary.moc"
