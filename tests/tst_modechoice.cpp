// SPDX-License-Identifier: GPL-3.0-or-later
#include "CommandLine.h"

#include <QTest>

// Only the command line's own options choose it: every other argument goes
// to Qt, which takes what it knows in whichever version runs.
class ModeChoiceTest : public QObject
{
    Q_OBJECT

private slots:
    void choosesByItsOwnOptionsOnly_data();
    void choosesByItsOwnOptionsOnly();
};

void ModeChoiceTest::choosesByItsOwnOptionsOnly_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<bool>("commandLine");

    QTest::newRow("nothing") << QStringList{} << false;
    // Qt 6.4's own, with and without a value; some are older Qt's.
    const QList<QStringList> windowOptions{
        {"-platform", "offscreen"}, {"-display", ":1"}, {"-geometry", "300x400+0+0"}, {"-title", "Parole"},
        {"-icon", "vorteno.png"}, {"-name", "vorteno"}, {"-visual", "TrueColor"}, {"-testability"},
        {"-sync"}, {"-reverse"}, {"-style", "fusion"}, {"--style=fusion"}, {"-stylesheet", "a.qss"},
        {"-qwindowtitle", "Parole"}, {"-qwindowgeometry", "300x400"}, {"-session", "abc"},
        {"-nograb"}, {"-dograb"}, {"-widgetcount"}, {"-platformtheme", "gtk3"},
        {"-qmljsdebugger=port:1234"}, {"-plugin", "evdevtouch"},
    };
    for (const QStringList &option : windowOptions)
        QTest::addRow("window: %s", qPrintable(option.join(' '))) << option << false;
    // Whatever Qt does not take is refused later, by the window's program.
    QTest::newRow("window: a word alone") << QStringList{"ROMA"} << false;
    QTest::newRow("window: an unknown option") << QStringList{"--bogus"} << false;
    QTest::newRow("window: an option of ours after --") << QStringList{"--", "-e", "ROMA"} << false;
    QTest::newRow("window: a dash alone") << QStringList{"-"} << false;

    const QList<QStringList> ours{
        {"-e", "ROMA"}, {"--elenco", "ROMA"}, {"-d", "AAB"}, {"--doppioni", "AAB"}, {"-ed", "AAB"},
        {"-de", "AAB"}, {"-h"}, {"--help"}, {"-v"}, {"--version"}, {"--elenco=ROMA"}, {"ROMA", "-e"},
        {"-platform", "offscreen", "-e", "AB"}, {"-e", "--", "-sync"},
        {"--lingue"}, {"--lingua", "french", "-p", "CHIEN"}, {"--lingua=french"}, {"--schema", "?A??", "ROMA"},
        {"--schema=?A??", "-p", "ROMA"}, {"-p", "-"}, {"-p", "ROMA", "CASA"}, {"-f", "-"},
    };
    for (const QStringList &option : ours)
        QTest::addRow("command line: %s", qPrintable(option.join(' '))) << option << true;
}

void ModeChoiceTest::choosesByItsOwnOptionsOnly()
{
    QFETCH(QStringList, arguments);
    QFETCH(bool, commandLine);

    arguments.prepend("vorteno");
    QCOMPARE(CommandLine(arguments).isWanted(), commandLine);
}

QTEST_GUILESS_MAIN(ModeChoiceTest)
#include "tst_modechoice.moc"
