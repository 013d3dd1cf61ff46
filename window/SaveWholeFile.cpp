// SPDX-License-Identifier: GPL-3.0-or-later
#include "SaveWholeFile.h"

#include "ReplacedFile.h"
#include "SystemErrorText.h"

#include <QFileInfo>
#include <QSaveFile>

#include <cerrno>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

namespace {

// errno names the cause where Qt's own text may be "Unknown error".
QString failure(const QSaveFile &file, int cause)
{
    return cause != 0 ? systemErrorText(cause) : file.errorString();
}

} // namespace

QString saveWholeFile(const QString &path, const QByteArray &text)
{
    // QSaveFile renames its temporary file over the target: over a device
    // or a pipe, that would replace the node itself with a plain file.
    const QFileInfo target(path);
    if (target.isDir())
        return QStringLiteral("è una cartella");
    if (target.exists() && !target.isFile())
        return QStringLiteral("non è un file ordinario");
    const ReplacedFile replaced(path);
    if (!replaced.refusal().isEmpty())
        return replaced.refusal();
    QSaveFile file(path);
    errno = 0;
    if (!file.open(QIODevice::WriteOnly))
        return failure(file, errno);
    // Qt 6.4's commit() renames the temporary file over the target even when
    // its own flush failed (QTBUG-75077), so every byte is known to be
    // written before it. Left uncommitted, the temporary file goes with
    // the QSaveFile, and the target stays as it was.
    errno = 0;
    if (file.write(text) != text.size() || !file.flush()) {
        const int cause = errno;
        file.cancelWriting();
        return failure(file, cause);
    }
#ifdef Q_OS_UNIX
    // QSaveFile gives the new file the saver as its owner and only Qt's
    // permission bits.
    if (const QString notKept = replaced.keepIn(file.handle()); !notKept.isEmpty()) {
        file.cancelWriting();
        return notKept;
    }
    // A quota or a network file system may refuse the data only here.
    if (::fsync(file.handle()) != 0) {
        const int cause = errno;
        file.cancelWriting();
        return failure(file, cause);
    }
#endif
    errno = 0;
    if (!file.commit())
        return failure(file, errno);
    return {};
}
