// SPDX-License-Identifier: GPL-3.0-or-later
#include "AcceptedText.h"
#include "SystemErrorText.h"
#include "UserCharacters.h"

#include <QFile>
#include <QRegularExpression>
#include <QTest>

#include <cerrno>
#include <cstring>

// What counts as one character, which texts a run accepts, and what a
// failed system call says.
class UnicodeTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void splitsAsUnicodeDefines_data();
    void splitsAsUnicodeDefines();
    void acceptsOrRefuses_data();
    void acceptsOrRefuses();
    void explainsSystemErrors_data();
    void explainsSystemErrors();

private:
    struct Case
    {
        int line;
        QStringList characters;
    };
    QList<Case> m_cases;
};

namespace {

QString codePoints(const QString &hexList)
{
    QString text;
    for (const QString &hex : hexList.split(QLatin1Char(' '), Qt::SkipEmptyParts))
        text += QString::fromUcs4(std::u32string(1, hex.toUInt(nullptr, 16)).c_str(), 1);
    return text;
}

// A letter followed by so many combining acute accents.
QString accented(QChar letter, int accents)
{
    return QString(letter) + QString(QChar(0x0301)).repeated(accents);
}

} // namespace

// Unicode's own conformance cases: "÷ 0020 × 0308 ÷ 1F1E6 ÷ # comment",
// where ÷ is a boundary and × none.
void UnicodeTest::initTestCase()
{
    const QString path = qEnvironmentVariable("VORTENO_GRAPHEME_BREAK_TEST",
                                              QStringLiteral("/usr/share/unicode/auxiliary/GraphemeBreakTest.txt"));
    QFile file(path);
    QVERIFY2(file.open(QIODevice::ReadOnly | QIODevice::Text),
             qPrintable(QStringLiteral("cannot read Unicode's GraphemeBreakTest.txt at '%1'").arg(path)));
    int lineNumber = 0;
    while (!file.atEnd()) {
        ++lineNumber;
        const QString line = QString::fromUtf8(file.readLine()).section(QLatin1Char('#'), 0, 0).trimmed();
        if (line.isEmpty())
            continue;
        QStringList characters;
        for (const QString &cluster : line.split(QStringLiteral("÷"), Qt::SkipEmptyParts)) {
            const QString character = codePoints(QString(cluster).replace(QStringLiteral("×"), QStringLiteral(" ")));
            if (!character.isEmpty())
                characters << character;
        }
        m_cases.append({lineNumber, characters});
    }
    QVERIFY2(!m_cases.isEmpty(), "GraphemeBreakTest.txt holds no case");
}

void UnicodeTest::splitsAsUnicodeDefines_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("characters");
    for (const Case &conformance : std::as_const(m_cases))
        QTest::addRow("line %d", conformance.line) << conformance.characters.join(QString()) << conformance.characters;
}

void UnicodeTest::splitsAsUnicodeDefines()
{
    QFETCH(QString, text);
    QFETCH(QStringList, characters);

    QStringList split;
    for (const std::u16string &character : userCharacters(text))
        split << QString::fromStdU16String(character);
    QCOMPARE(split, characters);
}

void UnicodeTest::acceptsOrRefuses_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<AcceptedText::Refusal>("refusal");
    QTest::addColumn<int>("characters");

    using R = AcceptedText::Refusal;
    const QString family = codePoints("1F468 200D 1F469 200D 1F467 200D 1F466");
    const QString familyWithSkinTones = codePoints("1F468 1F3FB 200D 1F469 1F3FC 200D 1F467 1F3FD 200D 1F466 1F3FE");
    const QString kissWithSkinTones = codePoints("1F469 1F3FB 200D 2764 FE0F 200D 1F48B 200D 1F468 1F3FC");
    const QString flag = codePoints("1F1EE 1F1F9");
    const QString thumbWithSkinTone = codePoints("1F44D 1F3FD");
    const QString keycap = codePoints("0031 FE0F 20E3");
    const QString scotland = codePoints("1F3F4 E0067 E0062 E0073 E0063 E0074 E007F");
    const QString vietnam = codePoints("0056 0049 0045 0323 0302 0054 0020 004E 0041 004D"); // VIỆT NAM, decomposed

    QTest::newRow("empty") << QString() << R::Empty << 0;
    QTest::newRow("ROMA") << "ROMA" << R::None << 4;
    QTest::newRow("eight letters") << "ABCDEFGH" << R::None << 8;
    QTest::newRow("nine letters") << "ABCDEFGHI" << R::TooLong << 0;
    QTest::newRow("nine blanks") << "         " << R::TooLong << 0;
    QTest::newRow("flag after an emoji") << codePoints("1F600") + flag << R::None << 2;
    QTest::newRow("six emoji sequences")
        << family + flag + thumbWithSkinTone + keycap + scotland + kissWithSkinTones << R::None << 6;
    QTest::newRow("eight kisses with skin tones") << kissWithSkinTones.repeated(8) << R::None << 8;
    QTest::newRow("eight subdivision flags") << scotland.repeated(8) << R::None << 8;
    QTest::newRow("eight families with skin tones") << familyWithSkinTones.repeated(8) << R::None << 8;
    QTest::newRow("nine families") << family.repeated(9) << R::TooLong << 0;
    QTest::newRow("decomposed Vietnamese") << vietnam << R::None << 8;
    QTest::newRow("nine accented letters") << accented('E', 1).repeated(9) << R::TooLong << 0;
    QTest::newRow("one character past a hundred units") << accented('A', 150) << R::None << 1;
    QTest::newRow("eight characters at the bound") << accented('A', 19).repeated(8) << R::None << 8;
    QTest::newRow("one unit past the bound") << accented('A', 19).repeated(7) + accented('B', 20) << R::TooLong << 0;
    QTest::newRow("eight letters, 1000 accents each") << accented('Z', 1000).repeated(8) << R::TooLong << 0;
    QTest::newRow("eight letters, 4000 accents each") << accented('Z', 4000).repeated(8) << R::TooLong << 0;
}

void UnicodeTest::acceptsOrRefuses()
{
    QFETCH(QString, text);
    QFETCH(AcceptedText::Refusal, refusal);
    QFETCH(int, characters);

    const AcceptedText accepted = acceptText(text);
    QCOMPARE(accepted.refusal, refusal);
    QCOMPARE(static_cast<int>(accepted.characters.size()), characters);
    if (refusal == AcceptedText::Refusal::None) {
        std::u16string joined;
        for (const std::u16string &character : accepted.characters)
            joined += character;
        QCOMPARE(QString::fromStdU16String(joined), text); // nothing lost, nothing torn
    } else {
        QVERIFY(!refusalMessage(refusal).isEmpty());
    }
}

void UnicodeTest::explainsSystemErrors_data()
{
    QTest::addColumn<int>("code");
    // What a save, a load or the command line's output can meet.
    const std::initializer_list<std::pair<const char *, int>> codes{
        {"EXDEV", EXDEV}, {"EBUSY", EBUSY}, {"EAGAIN", EAGAIN}, {"EIO", EIO}, {"EMFILE", EMFILE},
        {"ENFILE", ENFILE}, {"ENOMEM", ENOMEM}, {"EINTR", EINTR}, {"ENOSPC", ENOSPC}, {"EFBIG", EFBIG},
        {"EACCES", EACCES}, {"EPERM", EPERM}, {"EROFS", EROFS}, {"ENAMETOOLONG", ENAMETOOLONG}, {"ENOENT", ENOENT},
        {"ENOTDIR", ENOTDIR}, {"EISDIR", EISDIR}, {"EBADF", EBADF}, {"EPIPE", EPIPE}, {"EINVAL", EINVAL},
        {"ENXIO", ENXIO}, {"EEXIST", EEXIST}, {"ENODEV", ENODEV}, {"EMLINK", EMLINK}, {"ESPIPE", ESPIPE},
#ifdef EDQUOT
        {"EDQUOT", EDQUOT},
#endif
        {"ELOOP", ELOOP}, {"ETXTBSY", ETXTBSY}, {"EOVERFLOW", EOVERFLOW}, {"ENOTSUP", ENOTSUP},
    };
    for (const auto &[name, code] : codes)
        QTest::newRow(name) << code;
}

// Each in Italian: never the C library's own text, which speaks the
// user's locale or English, nor a bare number.
void UnicodeTest::explainsSystemErrors()
{
    QFETCH(int, code);
    const QString text = systemErrorText(code);
    QVERIFY(!text.isEmpty());
    QVERIFY2(!text.startsWith("errore di sistema"), qPrintable(text));
    QVERIFY2(!text.contains(QString::fromLocal8Bit(std::strerror(code)), Qt::CaseInsensitive), qPrintable(text));
    QVERIFY2(!text.contains(QRegularExpression("[0-9]")), qPrintable(text));
}

QTEST_APPLESS_MAIN(UnicodeTest)
#include "tst_unicode.moc"
