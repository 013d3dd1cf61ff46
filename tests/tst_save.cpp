// SPDX-License-Identifier: GPL-3.0-or-later
#include "EngineRun.h"
#include "SaveWholeFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <fcntl.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <unistd.h>

// A save onto a file system that runs out of room in the middle: it must
// say why, and leave the old file byte for byte and nothing beside it.
class SaveTest : public QObject
{
    Q_OBJECT

private slots:
    void keepsTheOldFileBeyondTheSizeLimit_data();
    void keepsTheOldFileBeyondTheSizeLimit();
    void keepsTheOldFileOnAFullFileSystem_data();
    void keepsTheOldFileOnAFullFileSystem();
    void refusesAReadOnlyFileSystem();
    void savesWholeWhereThereIsRoom();

private:
    static QByteArray listOf(const QString &word);
    static QByteArray oldContent() { return QByteArray("resta com'era\n").repeated(300); }
    static bool writeFile(const QString &path, const QByteArray &content);
    static QStringList entriesOf(const QString &folder);
};

QByteArray SaveTest::listOf(const QString &word)
{
    QByteArray lines;
    // Every letter differs: the words kept are all of them.
    for (const QString &line : EngineRun::oracle(EngineRun::characters(word), false))
        lines += line.toUtf8() + '\n';
    return lines;
}

bool SaveTest::writeFile(const QString &path, const QByteArray &content)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(content) == content.size() && file.flush();
}

QStringList SaveTest::entriesOf(const QString &folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name);
}

// Set in the child that saves under a file size limit.
constexpr char limitedChildVariable[] = "VORTENO_SAVE_LIMIT";

void SaveTest::keepsTheOldFileBeyondTheSizeLimit_data()
{
    QTest::addColumn<QString>("word");
    QTest::addColumn<int>("limit"); // bytes any file may grow to

    QTest::newRow("AB, nothing can be written") << "AB" << 0;
    QTest::newRow("AB, half of it") << "AB" << 3;
    QTest::newRow("eight letters, nothing") << "ABCDEFGH" << 0;
    QTest::newRow("eight letters, one page") << "ABCDEFGH" << 4096;
    QTest::newRow("eight letters, 140 kB") << "ABCDEFGH" << 143360;
    QTest::newRow("eight letters, one byte short") << "ABCDEFGH" << 362879;
}

// The limit is the process's own (RLIMIT_FSIZE), so it holds for any user:
// the save runs in a child, this program started again on this row alone.
void SaveTest::keepsTheOldFileBeyondTheSizeLimit()
{
    QFETCH(QString, word);
    QFETCH(int, limit);

    if (qEnvironmentVariableIsSet(limitedChildVariable)) {
        // Past the limit a write fails with EFBIG instead of a signal.
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit fileSize{rlim_t(limit), rlim_t(limit)};
        setrlimit(RLIMIT_FSIZE, &fileSize);
        const QString path = qEnvironmentVariable(limitedChildVariable);
        const QString failure = saveWholeFile(path, listOf(word));
        // Told on the error stream: the test library has the output.
        std::fputs(failure.toUtf8().constData(), stderr);
        std::_Exit(0);
    }

    QTemporaryDir folder;
    const QString path = folder.filePath("elenco.txt");
    QVERIFY(writeFile(path, oldContent()));
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(limitedChildVariable, path);
    child.setProcessEnvironment(environment);
    child.start(QCoreApplication::applicationFilePath(),
                {QString::fromLatin1(QTest::currentTestFunction()) + ':' + QString::fromLatin1(QTest::currentDataTag())});
    QVERIFY(child.waitForFinished(60000));
    QCOMPARE(child.exitStatus(), QProcess::NormalExit);

    QCOMPARE(QString::fromUtf8(child.readAllStandardError()), QString("file troppo grande"));
    QFile saved(path);
    QVERIFY(saved.open(QIODevice::ReadOnly));
    QCOMPARE(saved.readAll(), oldContent());
    QCOMPARE(entriesOf(folder.path()), QStringList{"elenco.txt"});
}

// Set in the child that mounts in a user and mount namespace of its own.
constexpr char namespaceChildVariable[] = "VORTENO_SAVE_NAMESPACE";

// A row that mounts runs here as root, and on any machine once more as an
// ordinary user: in a child, this program started again on the row alone,
// in a user and mount namespace of its own (unshare), where root first
// becomes nobody (setpriv). Empty when the child passed, or is this one;
// what it said if not.
static QString failureAsOrdinaryUser()
{
    if (qEnvironmentVariableIsSet(namespaceChildVariable))
        return {};
    // Handed over open: nobody may not be allowed into the folders it is in.
    const int program = ::open(QFile::encodeName(QCoreApplication::applicationFilePath()).constData(), O_RDONLY);
    if (program < 0)
        return QStringLiteral("cannot open the test program: ") + QString::fromLocal8Bit(std::strerror(errno));
    QStringList command;
    if (geteuid() == 0)
        command << "setpriv" << "--reuid=nobody" << "--regid=nogroup" << "--clear-groups" << "--";
    command << "unshare" << "--user" << "--map-root-user" << "--mount" << "--"
            << QString("/proc/self/fd/%1").arg(program)
            << QString::fromLatin1(QTest::currentTestFunction()) + ':' + QString::fromLatin1(QTest::currentDataTag());
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(namespaceChildVariable, "1");
    environment.insert("TMPDIR", "/tmp");
    child.setProcessEnvironment(environment);
    child.setWorkingDirectory("/");
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(command.takeFirst(), command);
    const bool finished = child.waitForFinished(60000);
    ::close(program);
    if (finished && child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0)
        return {};
    return QStringLiteral("as an ordinary user in a namespace: ") + (finished ? "" : child.errorString() + "\n")
        + QString::fromLocal8Bit(child.readAll());
}

// A tmpfs of its own, mounted by root or in the namespace above.
class SmallFileSystem
{
public:
    explicit SmallFileSystem(const char *options)
    {
        if (!m_folder.isValid())
            m_failure = QStringLiteral("no folder to mount on");
        else if (::mount("tmpfs", QFile::encodeName(m_folder.path()).constData(), "tmpfs", 0, options) != 0)
            m_failure = QStringLiteral("cannot mount a tmpfs: ") + QString::fromLocal8Bit(std::strerror(errno));
        else
            m_mounted = true;
    }
    ~SmallFileSystem()
    {
        if (m_mounted)
            ::umount(QFile::encodeName(m_folder.path()).constData());
    }
    bool isMounted() const { return m_mounted; }
    QString failure() const { return m_failure; }
    QString path() const { return m_folder.path(); }
    QString filePath(const QString &name) const { return m_folder.filePath(name); }
    bool makeReadOnly()
    {
        return ::mount("tmpfs", QFile::encodeName(m_folder.path()).constData(), "tmpfs",
                       MS_REMOUNT | MS_RDONLY, nullptr) == 0;
    }

private:
    QTemporaryDir m_folder;
    bool m_mounted = false;
    QString m_failure;
};

// Where the row mounts in this process too: as root, or as the child.
static bool mountsHere()
{
    return geteuid() == 0 || qEnvironmentVariableIsSet(namespaceChildVariable);
}

// Fills the file system up to the given room, with a file that stays.
static bool leaveRoom(const SmallFileSystem &fileSystem, qint64 room)
{
    QFile filler(fileSystem.filePath("riempitivo"));
    if (!filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return false;
    const QByteArray page(4096, 'x');
    while (filler.write(page) == page.size()) {
    }
    return filler.resize(qMax<qint64>(0, filler.size() - room));
}

void SaveTest::keepsTheOldFileOnAFullFileSystem_data()
{
    QTest::addColumn<QString>("word");
    QTest::addColumn<int>("room"); // bytes left free before the save

    QTest::newRow("AB, no room") << "AB" << 0;
    QTest::newRow("eight letters, no room") << "ABCDEFGH" << 0;
    QTest::newRow("eight letters, one page") << "ABCDEFGH" << 4096;
    QTest::newRow("eight letters, 140 kB") << "ABCDEFGH" << 143360;
}

void SaveTest::keepsTheOldFileOnAFullFileSystem()
{
    QFETCH(QString, word);
    QFETCH(int, room);

    const QString asOrdinaryUser = failureAsOrdinaryUser();
    QVERIFY2(asOrdinaryUser.isEmpty(), qPrintable(asOrdinaryUser));
    if (!mountsHere())
        return;
    SmallFileSystem fileSystem("size=256k,mode=0700");
    QVERIFY2(fileSystem.isMounted(), qPrintable(fileSystem.failure()));
    const QString path = fileSystem.filePath("elenco.txt");
    QVERIFY(writeFile(path, oldContent()));
    QVERIFY(leaveRoom(fileSystem, room));

    QCOMPARE(saveWholeFile(path, listOf(word)), QString("spazio esaurito sul dispositivo"));
    QFile saved(path);
    QVERIFY(saved.open(QIODevice::ReadOnly));
    QCOMPARE(saved.readAll(), oldContent());
    QCOMPARE(entriesOf(fileSystem.path()), (QStringList{"elenco.txt", "riempitivo"}));
}

void SaveTest::refusesAReadOnlyFileSystem()
{
    const QString asOrdinaryUser = failureAsOrdinaryUser();
    QVERIFY2(asOrdinaryUser.isEmpty(), qPrintable(asOrdinaryUser));
    if (!mountsHere())
        return;
    SmallFileSystem fileSystem("size=64k,mode=0700");
    QVERIFY2(fileSystem.isMounted(), qPrintable(fileSystem.failure()));
    const QString path = fileSystem.filePath("elenco.txt");
    QVERIFY(writeFile(path, oldContent()));
    QVERIFY(fileSystem.makeReadOnly());

    QCOMPARE(saveWholeFile(path, listOf("ROMA")), QString("file system di sola lettura"));
    QFile saved(path);
    QVERIFY(saved.open(QIODevice::ReadOnly));
    QCOMPARE(saved.readAll(), oldContent());
    QCOMPARE(entriesOf(fileSystem.path()), QStringList{"elenco.txt"});
}

// The same checks pass a save that fits, to the last byte.
void SaveTest::savesWholeWhereThereIsRoom()
{
    QTemporaryDir folder;
    const QString path = folder.filePath("elenco.txt");
    QVERIFY(writeFile(path, oldContent()));
    const QByteArray list = listOf("ABCDEFGH");

    QCOMPARE(saveWholeFile(path, list), QString());
    QFile saved(path);
    QVERIFY(saved.open(QIODevice::ReadOnly));
    QCOMPARE(saved.readAll(), list);
    QCOMPARE(entriesOf(folder.path()), QStringList{"elenco.txt"});
}

QTEST_GUILESS_MAIN(SaveTest)
#include "tst_save.moc"
