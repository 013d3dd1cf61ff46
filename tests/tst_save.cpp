// SPDX-License-Identifier: GPL-3.0-or-later
#include "EngineRun.h"
#include "OrdinaryUser.h"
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

#include <optional>

#include <fcntl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/xattr.h>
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
    void keepsThePermissionsAndTheOwner_data();
    void keepsThePermissionsAndTheOwner();
    void keepsTheAclAndTheAttributes();
    void refusesAnotherUsersLinkInASharedFolder_data();
    void refusesAnotherUsersLinkInASharedFolder();
    void refusesAFileWithMoreNames_data();
    void refusesAFileWithMoreNames();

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

static std::optional<struct stat> statusOf(const QString &path)
{
    struct stat status;
    if (::stat(QFile::encodeName(path).constData(), &status) != 0)
        return std::nullopt;
    return status;
}

static QByteArray contentOf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(unreadable)");
}

static bool isRoot()
{
    return ::geteuid() == 0;
}

// nobody and nogroup, as AsOrdinaryUser becomes them.
constexpr uid_t Nobody = 65534;

void SaveTest::keepsThePermissionsAndTheOwner_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("expectedMode"); // -1: the save is refused
    QTest::addColumn<bool>("ownedByNobody");
    QTest::addColumn<bool>("savedByNobody");
    QTest::addColumn<QString>("refusal");

    for (const bool asNobody : {false, true}) {
        const QString who = asNobody ? ", as nobody" : ", as root";
        QTest::newRow(qPrintable("0444" + who)) << 0444 << 0444 << asNobody << asNobody << QString();
        QTest::newRow(qPrintable("0000" + who)) << 0000 << 0000 << asNobody << asNobody << QString();
        QTest::newRow(qPrintable("0640" + who)) << 0640 << 0640 << asNobody << asNobody << QString();
        QTest::newRow(qPrintable("4755, less setuid" + who)) << 04755 << 0755 << asNobody << asNobody << QString();
        QTest::newRow(qPrintable("2775, less setgid" + who)) << 02775 << 0775 << asNobody << asNobody << QString();
        QTest::newRow(qPrintable("1757, less sticky" + who)) << 01757 << 0757 << asNobody << asNobody << QString();
    }
    QTest::newRow("nobody's file saved by root") << 0644 << 0644 << true << false << QString();
    QTest::newRow("root's file saved by nobody") << 0666 << -1 << false << true
        << "il file è di root, e salvandolo diventerebbe di questo utente: salvalo con un altro nome";
}

// In a folder everyone may write to, so that either user may replace the
// file there.
void SaveTest::keepsThePermissionsAndTheOwner()
{
    QFETCH(int, mode);
    QFETCH(int, expectedMode);
    QFETCH(bool, ownedByNobody);
    QFETCH(bool, savedByNobody);
    QFETCH(QString, refusal);
    if (!isRoot() && ownedByNobody != savedByNobody)
        QSKIP("a second user takes root");

    QTemporaryDir folder;
    QVERIFY(QFile::setPermissions(folder.path(), QFileDevice::Permissions(0x7777)));
    const QString path = folder.filePath("ROMA.txt");
    QVERIFY(writeFile(path, oldContent()));
    QVERIFY(::chmod(QFile::encodeName(path).constData(), mode_t(mode)) == 0);
    if (ownedByNobody && isRoot())
        QVERIFY(::chown(QFile::encodeName(path).constData(), Nobody, Nobody) == 0);
    const struct stat before = *statusOf(path);

    {
        RUN_AS_NOBODY_IF(savedByNobody, ordinary)
        QCOMPARE(saveWholeFile(path, listOf("ROMA")), refusal);
    }
    const struct stat after = *statusOf(path);
    QCOMPARE(int(after.st_mode & 07777), expectedMode == -1 ? mode : expectedMode);
    QCOMPARE(after.st_uid, before.st_uid);
    QCOMPARE(after.st_gid, before.st_gid);
    QCOMPARE(contentOf(path), expectedMode == -1 ? oldContent() : listOf("ROMA"));
    QCOMPARE(entriesOf(folder.path()), QStringList{"ROMA.txt"});
    // Its owner reads it still, whoever saved it.
    if (ownedByNobody && expectedMode != -1 && (expectedMode & 0400)) {
        AsOrdinaryUser ordinary;
        QCOMPARE(contentOf(path), listOf("ROMA"));
    }
}

// An ACL (a named user, a named group, a mask wider than the group's own
// bits) and an attribute of the user's, on a tmpfs of its own: as root, and
// as an ordinary user in a namespace.
void SaveTest::keepsTheAclAndTheAttributes()
{
    const QString asOrdinaryUser = failureAsOrdinaryUser();
    QVERIFY2(asOrdinaryUser.isEmpty(), qPrintable(asOrdinaryUser));
    if (!mountsHere())
        return;
    SmallFileSystem fileSystem("size=256k,mode=0700");
    QVERIFY2(fileSystem.isMounted(), qPrintable(fileSystem.failure()));
    const QString path = fileSystem.filePath("ROMA.txt");
    QVERIFY(writeFile(path, oldContent()));
    const QByteArray name = QFile::encodeName(path);
    QVERIFY(::chmod(name.constData(), 0640) == 0);

    // The kernel's form of an ACL: a version, then tag, permissions, id.
    QByteArray acl;
    const auto add = [&acl](quint32 value, int bytes) {
        for (int i = 0; i < bytes; ++i)
            acl += char((value >> (8 * i)) & 0xFF);
    };
    add(2, 4);
    const quint32 none = ~0u;
    for (const auto &[tag, permissions, id] : {std::tuple{0x01u, 6u, none}, std::tuple{0x02u, 6u, quint32(::geteuid())},
                                                std::tuple{0x04u, 4u, none}, std::tuple{0x08u, 6u, quint32(::getegid())},
                                                std::tuple{0x10u, 6u, none}, std::tuple{0x20u, 0u, none}}) {
        add(tag, 2);
        add(permissions, 2);
        add(id, 4);
    }
    QVERIFY2(::setxattr(name.constData(), "system.posix_acl_access", acl.constData(), std::size_t(acl.size()), 0) == 0,
             std::strerror(errno));
    QVERIFY2(::setxattr(name.constData(), "user.vorteno", "ciao", 4, 0) == 0, std::strerror(errno));
    const auto attribute = [&name](const char *attribute) {
        QByteArray value(4096, '\0');
        const ssize_t length = ::getxattr(name.constData(), attribute, value.data(), std::size_t(value.size()));
        return length < 0 ? QByteArray("(none)") : value.left(length);
    };
    const QByteArray aclBefore = attribute("system.posix_acl_access");
    const mode_t modeBefore = statusOf(path)->st_mode;
    QCOMPARE(int(modeBefore & 0777), 0660); // the mask shows as the group's bits

    QCOMPARE(saveWholeFile(path, listOf("ROMA")), QString());
    QCOMPARE(contentOf(path), listOf("ROMA"));
    QCOMPARE(attribute("system.posix_acl_access"), aclBefore);
    QCOMPARE(attribute("user.vorteno"), QByteArray("ciao"));
    QCOMPARE(int(statusOf(path)->st_mode & 07777), int(modeBefore & 07777));
    QCOMPARE(entriesOf(fileSystem.path()), QStringList{"ROMA.txt"});
}

void SaveTest::refusesAnotherUsersLinkInASharedFolder_data()
{
    QTest::addColumn<bool>("savedByNobody");
    QTest::addColumn<bool>("linkOfTheSaver");
    QTest::addColumn<bool>("dangling");

    for (const bool savedByNobody : {false, true}) {
        const QString who = savedByNobody ? ", saved by nobody" : ", saved by root";
        QTest::newRow(qPrintable("another user's link" + who)) << savedByNobody << false << false;
        QTest::newRow(qPrintable("another user's dangling link" + who)) << savedByNobody << false << true;
        QTest::newRow(qPrintable("the saver's own link, followed" + who)) << savedByNobody << true << false;
    }
}

// A folder such as /tmp: sticky, everyone may write to it, and owned by a
// third user, so that a link of either is another user's.
void SaveTest::refusesAnotherUsersLinkInASharedFolder()
{
    QFETCH(bool, savedByNobody);
    QFETCH(bool, linkOfTheSaver);
    QFETCH(bool, dangling);
    if (!isRoot())
        QSKIP("a second user takes root");

    QTemporaryDir shared;
    QTemporaryDir targets;
    QVERIFY(::chmod(QFile::encodeName(shared.path()).constData(), 01777) == 0);
    QVERIFY(::chmod(QFile::encodeName(targets.path()).constData(), 0777) == 0);
    // The file the link points to is the saver's, so that only the link
    // decides.
    const QString target = targets.filePath(dangling ? "creato.txt" : "bersaglio.txt");
    const QString link = shared.filePath("ROMA.txt");
    const auto as = [](bool nobody, const std::function<bool()> &work) {
        std::optional<AsOrdinaryUser> ordinary;
        if (nobody)
            ordinary.emplace();
        return work();
    };
    if (!dangling)
        QVERIFY(as(savedByNobody, [&] { return writeFile(target, oldContent()); }));
    QVERIFY(as(linkOfTheSaver ? savedByNobody : !savedByNobody,
               [&] { return QFile::link(target, link); }));
    QVERIFY(::chown(QFile::encodeName(shared.path()).constData(), 12345, 12345) == 0);

    QString failure;
    as(savedByNobody, [&] {
        failure = saveWholeFile(link, listOf("ROMA"));
        return true;
    });
    if (linkOfTheSaver) {
        QCOMPARE(failure, QString());
        QCOMPARE(contentOf(target), listOf("ROMA"));
        return;
    }
    QCOMPARE(failure, QString("è un collegamento simbolico di %1 in una cartella condivisa: non lo seguo")
                          .arg(savedByNobody ? "root" : "nobody"));
    if (dangling)
        QVERIFY(!QFileInfo::exists(target));
    else
        QCOMPARE(contentOf(target), oldContent());
    QVERIFY(QFileInfo(link).isSymLink());
}

void SaveTest::refusesAFileWithMoreNames_data()
{
    QTest::addColumn<bool>("asNobody");
    QTest::newRow("as this user") << false;
    QTest::newRow("as nobody") << true;
}

// Replaced by a rename, the file would keep the old words under its other
// names: the save is refused instead.
void SaveTest::refusesAFileWithMoreNames()
{
    QFETCH(bool, asNobody);
    RUN_AS_NOBODY_IF(asNobody, ordinary)
    QTemporaryDir folder;
    const QString path = folder.filePath("ROMA.txt");
    QVERIFY(writeFile(path, oldContent()));
    QVERIFY(::link(QFile::encodeName(path).constData(), QFile::encodeName(folder.filePath("altro.txt")).constData()) == 0);

    QCOMPARE(saveWholeFile(path, listOf("ROMA")),
             QString("il file ha 2 nomi (collegamenti fisici): sostituito, gli altri nomi terrebbero le parole di prima"));
    QCOMPARE(contentOf(path), oldContent());
    QCOMPARE(contentOf(folder.filePath("altro.txt")), oldContent());
    QCOMPARE(entriesOf(folder.path()), (QStringList{"ROMA.txt", "altro.txt"}));
}

QTEST_GUILESS_MAIN(SaveTest)
#include "tst_save.moc"
