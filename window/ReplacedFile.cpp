// SPDX-License-Identifier: GPL-3.0-or-later
#include "ReplacedFile.h"

#include "SystemErrorText.h"

#include <QFile>
#include <QFileInfo>

#ifdef Q_OS_UNIX
#include <cerrno>

#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>
#endif

#ifdef Q_OS_UNIX

namespace {

constexpr char AccessList[] = "system.posix_acl_access";
// Privileges of the program the file would be, as setuid is.
constexpr char Capabilities[] = "security.capability";

QString userName(uid_t user)
{
    const passwd *entry = ::getpwuid(user);
    return entry ? QString::fromLocal8Bit(entry->pw_name) : QString::number(user);
}

QString groupName(gid_t group)
{
    const struct group *entry = ::getgrgid(group);
    return entry ? QString::fromLocal8Bit(entry->gr_name) : QString::number(group);
}

// The kernel's protected_symlinks rule, kept whether or not the kernel
// enforces it: in a sticky folder that everyone may write to, a link is
// followed only by its owner, or when the folder's owner owns it. Without
// it, another user's link there makes the save replace, or create, a file
// of the saver's choosing.
QString refusedLink(QByteArray path)
{
    for (int depth = 0; depth < 40; ++depth) {
        struct stat link;
        if (::lstat(path.constData(), &link) != 0 || !S_ISLNK(link.st_mode))
            return {};
        const QByteArray folder = QFile::encodeName(QFileInfo(QFile::decodeName(path)).absolutePath());
        struct stat shared;
        if (::stat(folder.constData(), &shared) == 0 && (shared.st_mode & S_ISVTX) && (shared.st_mode & S_IWOTH)
            && link.st_uid != ::geteuid() && link.st_uid != shared.st_uid)
            return QStringLiteral("è un collegamento simbolico di %1 in una cartella condivisa: non lo seguo")
                .arg(userName(link.st_uid));
        QByteArray target(qsizetype(link.st_size > 0 ? link.st_size : 4096) + 1, '\0');
        const ssize_t length = ::readlink(path.constData(), target.data(), std::size_t(target.size()));
        if (length < 0 || length >= target.size())
            return {};
        target.truncate(qsizetype(length));
        path = target.startsWith('/') ? target : folder + '/' + target;
    }
    return {};
}

} // namespace

ReplacedFile::ReplacedFile(const QString &path)
{
    const QByteArray name = QFile::encodeName(path);
    m_refusal = refusedLink(name);
    if (!m_refusal.isEmpty())
        return;
    struct stat status;
    // A new file, or one that is no file, which the save refuses itself.
    if (::stat(name.constData(), &status) != 0 || !S_ISREG(status.st_mode))
        return;
    if (status.st_nlink > 1) {
        m_refusal = QStringLiteral("il file ha %1 nomi (collegamenti fisici): sostituito, gli altri nomi "
                                   "terrebbero le parole di prima")
                        .arg(qulonglong(status.st_nlink));
        return;
    }
    m_exists = true;
    m_owner = status.st_uid;
    m_group = status.st_gid;
    m_mode = status.st_mode & 0777;

    const auto cannotRead = [this](int cause) {
        m_refusal = QStringLiteral("impossibile leggere gli attributi estesi del file: %1").arg(systemErrorText(cause));
    };
    ssize_t size = ::listxattr(name.constData(), nullptr, 0);
    if (size < 0) {
        // A file system without them has none to keep.
        if (errno != ENOTSUP)
            cannotRead(errno);
        return;
    }
    QByteArray names(qsizetype(size), '\0');
    size = ::listxattr(name.constData(), names.data(), std::size_t(names.size()));
    if (size < 0) {
        cannotRead(errno);
        return;
    }
    names.truncate(qsizetype(size));
    for (const QByteArray &attribute : names.split('\0')) {
        if (attribute.isEmpty() || attribute == Capabilities)
            continue;
        ssize_t length = ::getxattr(name.constData(), attribute.constData(), nullptr, 0);
        QByteArray value(qsizetype(std::max<ssize_t>(length, 0)), '\0');
        if (length > 0)
            length = ::getxattr(name.constData(), attribute.constData(), value.data(), std::size_t(value.size()));
        if (length < 0) {
            cannotRead(errno);
            return;
        }
        value.truncate(qsizetype(length));
        m_attributes.emplace_back(attribute, value);
    }
}

QString ReplacedFile::keepIn(int descriptor) const
{
    if (!m_exists)
        return {};
    struct stat now;
    if (::fstat(descriptor, &now) != 0)
        return systemErrorText(errno);
    if ((now.st_uid != m_owner || now.st_gid != m_group) && ::fchown(descriptor, m_owner, m_group) != 0) {
        if (now.st_uid != m_owner)
            return QStringLiteral("il file è di %1, e salvandolo diventerebbe di questo utente: salvalo con un altro nome")
                .arg(userName(m_owner));
        return QStringLiteral("il file è del gruppo %1, che questo utente non può dargli: salvalo con un altro nome")
            .arg(groupName(m_group));
    }
    const auto notCopied = [](const QByteArray &attribute, int cause) {
        return QStringLiteral("impossibile copiare l'attributo esteso %1: %2")
            .arg(QString::fromLocal8Bit(attribute), systemErrorText(cause));
    };
    // Writable while its attributes are set (user.* asks for it), then the
    // bits; the ACL last, as setting the bits would change its mask.
    if (::fchmod(descriptor, S_IRUSR | S_IWUSR) != 0)
        return systemErrorText(errno);
    for (const auto &[attribute, value] : m_attributes) {
        if (attribute != AccessList
            && ::fsetxattr(descriptor, attribute.constData(), value.constData(), std::size_t(value.size()), 0) != 0)
            return notCopied(attribute, errno);
    }
    if (::fchmod(descriptor, mode_t(m_mode)) != 0)
        return systemErrorText(errno);
    for (const auto &[attribute, value] : m_attributes) {
        if (attribute == AccessList
            && ::fsetxattr(descriptor, attribute.constData(), value.constData(), std::size_t(value.size()), 0) != 0)
            return notCopied(attribute, errno);
    }
    return {};
}

#else

ReplacedFile::ReplacedFile(const QString &)
{
}

QString ReplacedFile::keepIn(int) const
{
    return {};
}

#endif
