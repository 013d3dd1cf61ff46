// SPDX-License-Identifier: GPL-3.0-or-later
#include "ListFile.h"

#include "SystemErrorText.h"

#include <QFile>

#include <cerrno>
#include <memory>

#ifdef Q_OS_WIN
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

ListFile refused(ListFile::Refusal refusal, const QString &cause = {})
{
    ListFile file;
    file.refusal = refusal;
    file.cause = cause;
    return file;
}

// Reads until the end, or until one byte past the cap: the size known at
// the start is only where to begin, since the file may grow or shrink.
template <typename ReadSome>
ListFile readWhole(std::int64_t expectedSize, ReadSome readSome)
{
    ListFile file;
    qsizetype filled = 0;
    file.bytes.resize(qsizetype(std::min(expectedSize, ListFile::LargestSize) + 1));
    for (;;) {
        if (filled == file.bytes.size()) {
            if (filled > ListFile::LargestSize)
                return refused(ListFile::Refusal::TooLarge);
            file.bytes.resize(qsizetype(std::min<std::int64_t>(std::int64_t(filled) * 2, ListFile::LargestSize + 1)));
        }
        const std::int64_t got = readSome(file.bytes.data() + filled, file.bytes.size() - filled);
        if (got < 0)
            return refused(ListFile::Refusal::Unreadable);
        if (got == 0)
            break;
        filled += qsizetype(got);
    }
    if (filled > ListFile::LargestSize)
        return refused(ListFile::Refusal::TooLarge);
    file.bytes.truncate(filled);
    return file;
}

// Reads into one buffer again and again, as long as piece wants more, and
// up to one byte past the cap, as readWhole does.
template <typename ReadSome>
ListFile readPieces(ReadSome readSome, const std::function<bool(QByteArrayView)> &piece)
{
    // Small enough to stay in the cache while it is looked at.
    constexpr qsizetype PieceSize = 64 * 1024;
    const std::unique_ptr<char[]> buffer(new char[PieceSize]);
    std::int64_t total = 0;
    for (;;) {
        const std::int64_t got = readSome(buffer.get(), PieceSize);
        if (got < 0)
            return refused(ListFile::Refusal::Unreadable);
        if (got == 0)
            return {};
        total += got;
        if (total > ListFile::LargestSize)
            return refused(ListFile::Refusal::TooLarge);
        if (!piece(QByteArrayView(buffer.get(), qsizetype(got))))
            return {};
    }
}

// A resource inside the program (the Italian list a Windows build carries).
ListFile readResource(const QString &path)
{
    QFile resource(path);
    if (!resource.open(QIODevice::ReadOnly))
        return refused(ListFile::Refusal::Missing);
    ListFile file;
    file.bytes = resource.readAll();
    return file;
}

#ifdef Q_OS_WIN

QString windowsCause(DWORD code)
{
    switch (code) {
    case ERROR_ACCESS_DENIED:
        return systemErrorText(EACCES);
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
        return QStringLiteral("il file è in uso da un altro programma");
    case ERROR_NOT_ENOUGH_MEMORY:
    case ERROR_OUTOFMEMORY:
        return systemErrorText(ENOMEM);
    default:
        return QStringLiteral("errore di Windows %1").arg(qulonglong(code));
    }
}

// consume(expected size, readSome) reads the file once it is known to be
// one: whole, or in pieces.
template <typename Consume>
ListFile readFile(const QString &path, Consume consume)
{
    const std::wstring name = path.toStdWString();
    // Opened for reading only, and letting others read, write and delete.
    HANDLE handle = CreateFileW(name.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        const DWORD code = GetLastError();
        if (code == ERROR_FILE_NOT_FOUND || code == ERROR_PATH_NOT_FOUND || code == ERROR_INVALID_NAME)
            return refused(ListFile::Refusal::Missing);
        return refused(ListFile::Refusal::Unreadable, windowsCause(code));
    }
    struct Closer
    {
        HANDLE handle;
        ~Closer() { CloseHandle(handle); }
    } closer{handle};
    // NUL, CON, a pipe: not a file on a disk.
    if (GetFileType(handle) != FILE_TYPE_DISK)
        return refused(ListFile::Refusal::NotAFile);
    BY_HANDLE_FILE_INFORMATION information;
    if (!GetFileInformationByHandle(handle, &information))
        return refused(ListFile::Refusal::Unreadable, windowsCause(GetLastError()));
    if (information.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
        return refused(ListFile::Refusal::Folder);
    const std::int64_t size = (std::int64_t(information.nFileSizeHigh) << 32) | information.nFileSizeLow;
    if (size > ListFile::LargestSize)
        return refused(ListFile::Refusal::TooLarge);
    QString failure;
    ListFile file = consume(size, [&](char *into, qsizetype room) -> std::int64_t {
        DWORD got = 0;
        if (!ReadFile(handle, into, DWORD(std::min<qsizetype>(room, 1 << 30)), &got, nullptr)) {
            failure = windowsCause(GetLastError());
            return -1;
        }
        return got;
    });
    if (file.refusal == ListFile::Refusal::Unreadable)
        file.cause = failure;
    return file;
}

#else

ListFile refusedByErrno(int code)
{
    if (code == ENOENT)
        return refused(ListFile::Refusal::Missing);
    return refused(ListFile::Refusal::Unreadable, systemErrorText(code));
}

ListFile refusedByMode(mode_t mode)
{
    return refused(S_ISDIR(mode) ? ListFile::Refusal::Folder : ListFile::Refusal::NotAFile);
}

// consume(expected size, readSome) reads the file once it is known to be
// one: whole, or in pieces.
template <typename Consume>
ListFile readFile(const QString &path, Consume consume)
{
    const QByteArray name = QFile::encodeName(path);
    // Looked at before it is opened: opening a device can itself act (a
    // tape rewinds, a terminal becomes the controlling one).
    struct stat before;
    if (::stat(name.constData(), &before) != 0)
        return refusedByErrno(errno);
    if (!S_ISREG(before.st_mode))
        return refusedByMode(before.st_mode);
    // Without waiting: what replaced the file a moment ago may be a FIFO.
    const int descriptor = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (descriptor < 0)
        return refusedByErrno(errno);
    struct Closer
    {
        int descriptor;
        ~Closer() { ::close(descriptor); }
    } closer{descriptor};
    struct stat opened;
    if (::fstat(descriptor, &opened) != 0)
        return refusedByErrno(errno);
    if (!S_ISREG(opened.st_mode))
        return refusedByMode(opened.st_mode);
    if (opened.st_size > ListFile::LargestSize)
        return refused(ListFile::Refusal::TooLarge);
    int failure = 0;
    ListFile file = consume(opened.st_size, [&](char *into, qsizetype room) -> std::int64_t {
        for (;;) {
            const ssize_t got = ::read(descriptor, into, std::size_t(room));
            if (got >= 0)
                return got;
            if (errno != EINTR) {
                failure = errno;
                return -1;
            }
        }
    });
    if (file.refusal == ListFile::Refusal::Unreadable)
        file.cause = systemErrorText(failure);
    return file;
}

#endif

} // namespace

ListFile ListFile::read(const QString &path)
{
    if (path.startsWith(QLatin1Char(':')))
        return readResource(path);
    return readFile(path, [](std::int64_t expectedSize, auto readSome) { return readWhole(expectedSize, readSome); });
}

ListFile ListFile::readInPieces(const QString &path, const std::function<bool(QByteArrayView piece)> &piece)
{
    if (path.startsWith(QLatin1Char(':'))) {
        // Already in memory, inside the program.
        ListFile file = readResource(path);
        if (file.refusal == Refusal::None)
            piece(file.bytes);
        file.bytes.clear();
        return file;
    }
    return readFile(path, [&](std::int64_t, auto readSome) { return readPieces(readSome, piece); });
}
