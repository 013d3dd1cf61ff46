// SPDX-License-Identifier: GPL-3.0-or-later
#include "FormFixture.h"

#include <QFileInfo>
#include <QFontDatabase>
#include <QFontInfo>
#include <QRawFont>
#include <QSettings>
#include <QStandardPaths>
#include <QTest>
#include <QtEndian>

#include <memory>

// The fonts the window really gets from the platform's fonts, not the ones
// it asks for: the list's bold Tahoma at 9.75 points, as on Windows, and
// for the other controls a family the platform has, in which every caption
// fits. Under Wine the test runs on Windows's own platform, with the fonts
// the prefix holds and registers as Windows does, and again in a prefix as
// Wine makes it (only the window's family and its captions there);
// elsewhere another face stands in for Tahoma, still bold and at the same
// size.
class ListFontTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void getsBoldTahomaAtNineAndThreeQuarterPoints();
    void getsAFamilyItAsksFor();
    void showsEveryCaptionWhole();
#ifdef Q_OS_WIN
    // Tahoma is Windows's font; elsewhere another family stands in.
    void findsBothOfTahomasFaces_data();
    void findsBothOfTahomasFaces();
#endif

private:
    std::unique_ptr<Form1> m_form;
    std::unique_ptr<Controls> m_ui;
};

namespace {

// The weight class the face's own file gives (its OS/2 table): a regular
// face that the platform thickens still says 400.
int faceWeightClass(const QFont &font)
{
    const QByteArray table = QRawFont::fromFont(font).fontTable("OS/2");
    if (table.size() < 6)
        return -1;
    return qFromBigEndian<quint16>(table.constData() + 4);
}

} // namespace

// Shown, not active: the font does not wait for the focus, and Windows's
// platform under Wine, without a window manager, may never give it.
void ListFontTest::initTestCase()
{
    m_form = std::make_unique<Form1>();
    m_ui = std::make_unique<Controls>(*m_form);
    m_form->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_form.get()));
}

void ListFontTest::cleanupTestCase()
{
    m_ui.reset();
    m_form.reset();
}

void ListFontTest::getsBoldTahomaAtNineAndThreeQuarterPoints()
{
    const QFontInfo list(m_ui->List1->font());
    qInfo() << "List1 gets" << list.family() << "weight" << list.weight() << "at" << list.pointSizeF()
            << "points," << list.pixelSize() << "pixels, on the" << QGuiApplication::platformName() << "platform";
#ifdef Q_OS_WIN
    QCOMPARE(list.family(), QString("Tahoma"));
#endif
    QCOMPARE(list.weight(), int(QFont::Bold));
    QVERIFY(!list.italic());
    QCOMPARE(faceWeightClass(m_ui->List1->font()), 700);
    // 13 pixels at 96 dots an inch.
    QCOMPARE(list.pointSizeF(), 9.75);
}

void ListFontTest::getsAFamilyItAsksFor()
{
    const QFont asked = m_form->font();
    const QString got = QFontInfo(asked).family();
    qInfo() << "the window asks for" << asked.families() << "and gets" << got << "on the"
            << QGuiApplication::platformName() << "platform";
    QVERIFY2(asked.families().contains(got), qPrintable(got));
    // The controls without a font of their own share it.
    QCOMPARE(QFontInfo(m_ui->Command1->font()).family(), got);
}

void ListFontTest::showsEveryCaptionWhole()
{
    QCOMPARE(cutCaptions(*m_ui), QStringList());
}

#ifdef Q_OS_WIN
void ListFontTest::findsBothOfTahomasFaces_data()
{
    QTest::addColumn<bool>("bold");
    QTest::addColumn<QString>("registryName");
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("weightClass");

    QTest::newRow("regular") << false << "Tahoma (TrueType)" << "tahoma.ttf" << 400;
    QTest::newRow("bold") << true << "Tahoma Bold (TrueType)" << "tahomabd.ttf" << 700;
}

// Windows names each face's file in the registry; a face the platform
// lacks would be made up from the other, or taken from another family.
void ListFontTest::findsBothOfTahomasFaces()
{
    QFETCH(bool, bold);
    QFETCH(QString, registryName);
    QFETCH(QString, file);
    QFETCH(int, weightClass);

    const QSettings fonts(QStringLiteral("HKEY_LOCAL_MACHINE\\Software\\Microsoft\\Windows NT\\CurrentVersion\\Fonts"),
                          QSettings::NativeFormat);
    QCOMPARE(fonts.value(registryName).toString().toLower(), file);
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::FontsLocation);
    QVERIFY2(QFileInfo::exists(folder + QLatin1Char('/') + file), qPrintable(folder));

    QFont face(QStringLiteral("Tahoma"));
    face.setPointSizeF(9.75);
    face.setBold(bold);
    QCOMPARE(QFontInfo(face).family(), QString("Tahoma"));
    QCOMPARE(faceWeightClass(face), weightClass);
}
#endif

QTEST_MAIN(ListFontTest)
#include "tst_listfont.moc"
