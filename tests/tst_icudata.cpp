// SPDX-License-Identifier: GPL-3.0-or-later
#include <QCollator>
#include <QFile>
#include <QFileSystemModel>
#include <QLocale>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <unicode/brkiter.h>
#include <unicode/normalizer2.h>
#include <unicode/ucol.h>
#include <unicode/udata.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <memory>

// What Vorteno and Qt take from ICU's data, opened the way they open it. A
// Windows build carries only the items cmake/icu-data-items.txt keeps: one
// missing shows here as ICU's error or fallback status, where the window
// would only split an emoji or sort by code points.
class IcuDataTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void holdsEveryKeptItem_data();
    void holdsEveryKeptItem();
    void opensTheCollator_data();
    void opensTheCollator();
    void opensTheCharacterBreakIterator();
    void foldsAndNormalizes_data();
    void foldsAndNormalizes();
    void mapsCaseByLocale_data();
    void mapsCaseByLocale();
    void sortsWithQCollator_data();
    void sortsWithQCollator();
    void sortsTheFileDialogsFolder();
};

namespace {

QString fromIcu(const icu::UnicodeString &text)
{
    return QString(reinterpret_cast<const QChar *>(text.getBuffer()), text.length());
}

icu::UnicodeString toIcu(const QString &text)
{
    return icu::UnicodeString(reinterpret_cast<const UChar *>(text.utf16()), int32_t(text.size()));
}

} // namespace

void IcuDataTest::init()
{
    // Qt says so when ICU cannot make a collator, and then sorts by code point.
    QTest::failOnWarning(QRegularExpression(QStringLiteral("Could not create collator")));
}

void IcuDataTest::cleanup()
{
    QLocale::setDefault(QLocale::system());
}

void IcuDataTest::holdsEveryKeptItem_data()
{
    QTest::addColumn<QString>("item");

    QFile list(QStringLiteral(VORTENO_ICU_DATA_ITEMS));
    QVERIFY2(list.open(QIODevice::ReadOnly | QIODevice::Text), qPrintable(list.fileName()));
    while (!list.atEnd()) {
        const QString item = QString::fromUtf8(list.readLine()).section(QLatin1Char('#'), 0, 0).trimmed();
        if (!item.isEmpty())
            QTest::newRow(qPrintable(item)) << item;
    }
}

// "coll/it.res" is the item "it" of type "res" in ICU's tree "coll".
void IcuDataTest::holdsEveryKeptItem()
{
    QFETCH(QString, item);

    const QString tree = item.contains(QLatin1Char('/')) ? item.section(QLatin1Char('/'), 0, -2) : QString();
    const QString file = item.section(QLatin1Char('/'), -1);
    const QByteArray package = tree.isEmpty() ? QByteArray() : QByteArray(U_ICUDATA_NAME U_TREE_SEPARATOR_STRING) + tree.toLatin1();
    const QByteArray name = file.section(QLatin1Char('.'), 0, -2).toLatin1();
    const QByteArray type = file.section(QLatin1Char('.'), -1).toLatin1();

    UErrorCode status = U_ZERO_ERROR;
    UDataMemory *data = udata_open(package.isEmpty() ? nullptr : package.constData(), type.constData(),
                                   name.constData(), &status);
    udata_close(data);
    QCOMPARE(u_errorName(status), u_errorName(U_ZERO_ERROR));
}

void IcuDataTest::opensTheCollator_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("validLocale");
    QTest::addColumn<int>("expectedStatus");

    QTest::newRow("root") << "root" << "root" << int(U_ZERO_ERROR);
    // Italian sorts as the root does: its bundle holds no rules of its own,
    // which ICU reports as the default's rules. Without the bundle the
    // valid locale would be the root.
    QTest::newRow("Italian") << "it" << "it" << int(U_USING_DEFAULT_WARNING);
    // Without Italian's bundle: the default's rules, from the root.
    QTest::newRow("Italian of Italy") << "it_IT" << "it" << int(U_USING_FALLBACK_WARNING);
}

void IcuDataTest::opensTheCollator()
{
    QFETCH(QString, locale);
    QFETCH(QString, validLocale);
    QFETCH(int, expectedStatus);

    UErrorCode status = U_ZERO_ERROR;
    const std::unique_ptr<UCollator, decltype(&ucol_close)> collator(ucol_open(locale.toLatin1().constData(), &status),
                                                                     ucol_close);
    QCOMPARE(u_errorName(status), u_errorName(UErrorCode(expectedStatus)));
    UErrorCode localeStatus = U_ZERO_ERROR;
    QCOMPARE(QString::fromLatin1(ucol_getLocaleByType(collator.get(), ULOC_VALID_LOCALE, &localeStatus)),
             validLocale);
    // The collation table itself: the accent counts after the letters.
    const icu::UnicodeString abaco = toIcu(QStringLiteral("àbaco"));
    const icu::UnicodeString abate = toIcu(QStringLiteral("abate"));
    QCOMPARE(ucol_strcoll(collator.get(), abaco.getBuffer(), abaco.length(), abate.getBuffer(), abate.length()),
             UCOL_LESS);
}

void IcuDataTest::opensTheCharacterBreakIterator()
{
    UErrorCode status = U_ZERO_ERROR;
    const std::unique_ptr<icu::BreakIterator> boundaries(
        icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
    QCOMPARE(u_errorName(status), u_errorName(U_ZERO_ERROR));
    QCOMPARE(boundaries->getLocaleID(ULOC_VALID_LOCALE, status), "root");

    // A letter with its accent, then a flag: two characters by Unicode's rules.
    const icu::UnicodeString text = toIcu(QStringLiteral("e\u0301\U0001F1EE\U0001F1F9"));
    boundaries->setText(text);
    QList<int> found;
    for (int32_t at = boundaries->first(); at != icu::BreakIterator::DONE; at = boundaries->next())
        found << at;
    QCOMPARE(found, QList<int>({0, 2, 6}));
}

void IcuDataTest::foldsAndNormalizes_data()
{
    QTest::addColumn<QString>("operation");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");

    QTest::newRow("NFC composes") << "NFC" << "citta\u0300" << "città";
    QTest::newRow("NFC of the angstrom sign") << "NFC" << "\u212B" << "Å";
    QTest::newRow("NFD decomposes") << "NFD" << "città" << "citta\u0300";
    QTest::newRow("NFD orders the marks") << "NFD" << "\u1EC7" << "e\u0323\u0302";
    QTest::newRow("folds the sharp s") << "fold" << "Straße" << "strasse";
    QTest::newRow("folds the dotted capital I") << "fold" << "İ" << "i\u0307";
    QTest::newRow("folds Greek final sigma") << "fold" << "ΟΔΟΣ" << "οδοσ";
}

void IcuDataTest::foldsAndNormalizes()
{
    QFETCH(QString, operation);
    QFETCH(QString, text);
    QFETCH(QString, expected);

    UErrorCode status = U_ZERO_ERROR;
    icu::UnicodeString result = toIcu(text);
    if (operation == QLatin1String("fold")) {
        result.foldCase(U_FOLD_CASE_DEFAULT);
    } else {
        const icu::Normalizer2 *form = operation == QLatin1String("NFC") ? icu::Normalizer2::getNFCInstance(status)
                                                                          : icu::Normalizer2::getNFDInstance(status);
        QCOMPARE(u_errorName(status), u_errorName(U_ZERO_ERROR));
        result = form->normalize(result, status);
    }
    QCOMPARE(u_errorName(status), u_errorName(U_ZERO_ERROR));
    QCOMPARE(fromIcu(result), expected);
}

// Qt maps case through ICU where it has it, by the locale's rules.
void IcuDataTest::mapsCaseByLocale_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<bool>("upper");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");

    QTest::newRow("Turkish dotted capital I") << "tr_TR" << true << "istanbul" << "İSTANBUL";
    QTest::newRow("Turkish dotless small i") << "tr_TR" << false << "ISPARTA" << "ısparta";
    QTest::newRow("Azeri dotted capital I") << "az_AZ" << true << "bakı i" << "BAKI İ";
    QTest::newRow("Lithuanian drops the dot above") << "lt_LT" << true << "i\u0307" << "I";
    QTest::newRow("Italian keeps the grave accent") << "it_IT" << true << "città" << "CITTÀ";
    QTest::newRow("German sharp s") << "de_DE" << true << "straße" << "STRASSE";
}

void IcuDataTest::mapsCaseByLocale()
{
    QFETCH(QString, locale);
    QFETCH(bool, upper);
    QFETCH(QString, text);
    QFETCH(QString, expected);

    const QLocale chosen(locale);
    QCOMPARE(upper ? chosen.toUpper(text) : chosen.toLower(text), expected);
}

void IcuDataTest::sortsWithQCollator_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<bool>("numbersAsNumbers");
    QTest::addColumn<QStringList>("words");
    QTest::addColumn<QStringList>("expected");

    // By code point, "àbaco" would come last.
    QTest::newRow("Italian accents") << "it_IT" << false << QStringList{"abate", "àbaco", "abaco"}
                                     << QStringList{"abaco", "àbaco", "abate"};
    // As Qt's file dialog sorts: numbers by value, case ignored.
    QTest::newRow("Italian file names") << "it_IT" << true
                                        << QStringList{"elenco10.txt", "Elenco9.txt", "elenco1.txt", "élite.txt"}
                                        << QStringList{"elenco1.txt", "Elenco9.txt", "elenco10.txt", "élite.txt"};
    // A language whose own rules are left out sorts by the root's.
    QTest::newRow("German, by the root") << "de_DE" << false << QStringList{"Äpfel", "Birne", "Apfel"}
                                         << QStringList{"Apfel", "Äpfel", "Birne"};
}

void IcuDataTest::sortsWithQCollator()
{
    QFETCH(QString, locale);
    QFETCH(bool, numbersAsNumbers);
    QFETCH(QStringList, words);
    QFETCH(QStringList, expected);

    QCollator collator{QLocale(locale)};
    collator.setNumericMode(numbersAsNumbers);
    collator.setCaseSensitivity(numbersAsNumbers ? Qt::CaseInsensitive : Qt::CaseSensitive);
    std::sort(words.begin(), words.end(), collator);
    QCOMPARE(words, expected);
    QVERIFY(collator.compare(QStringLiteral("àbaco"), QStringLiteral("abate")) < 0);
}

// Qt's own file dialog lists a folder through QFileSystemModel, which sorts
// with a collator of the default locale.
void IcuDataTest::sortsTheFileDialogsFolder()
{
    QLocale::setDefault(QLocale(QLocale::Italian, QLocale::Italy));
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QStringList names{"abate.txt", "àbaco.txt", "abaco.txt", "elenco10.txt", "elenco9.txt"};
    for (const QString &name : names) {
        QFile file(folder.filePath(name));
        QVERIFY2(file.open(QIODevice::WriteOnly), qPrintable(file.fileName()));
    }

    QFileSystemModel model;
    const QModelIndex root = model.setRootPath(folder.path());
    QTRY_COMPARE(model.rowCount(root), int(names.size()));
    model.sort(0, Qt::AscendingOrder);
    QStringList listed;
    for (int row = 0; row < model.rowCount(root); ++row)
        listed << model.index(row, 0, root).data().toString();
    QCOMPARE(listed, QStringList({"abaco.txt", "àbaco.txt", "abate.txt", "elenco9.txt", "elenco10.txt"}));
}

QTEST_MAIN(IcuDataTest)
#include "tst_icudata.moc"
