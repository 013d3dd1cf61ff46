// SPDX-License-Identifier: GPL-3.0-or-later
#include "SaveWholeFile.h"

#include <QFileInfo>
#include <QSaveFile>

QString saveWholeFile(const QString &path, const QByteArray &text)
{
    // QSaveFile renames its temporary file over the target: over a device
    // or a pipe, that would replace the node itself with a plain file.
    const QFileInfo target(path);
    if (target.exists() && !target.isFile() && !target.isDir())
        return QStringLiteral("Non è un file ordinario");
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return file.errorString();
    // A failed write makes the commit fail and drop the temporary file.
    file.write(text);
    if (!file.commit())
        return file.errorString();
    return {};
}
