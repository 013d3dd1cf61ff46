// SPDX-License-Identifier: GPL-3.0-or-later
#include "SystemErrorText.h"

#include <cerrno>
#include <cstring>

QString systemErrorText(int code)
{
    switch (code) {
    case ENOSPC:
        return QStringLiteral("spazio esaurito sul dispositivo");
#ifdef EDQUOT
    case EDQUOT:
        return QStringLiteral("quota del disco superata");
#endif
    case EFBIG:
        return QStringLiteral("file troppo grande");
    case EACCES:
    case EPERM:
        return QStringLiteral("permesso negato");
    case EROFS:
        return QStringLiteral("file system di sola lettura");
    case ENAMETOOLONG:
        return QStringLiteral("nome troppo lungo");
    case ENOENT:
        return QStringLiteral("la cartella non esiste");
    case ENOTDIR:
        return QStringLiteral("una parte del percorso non è una cartella");
    case EISDIR:
        return QStringLiteral("è una cartella");
    case EBADF:
        return QStringLiteral("descrittore di file non valido");
    case EPIPE:
        return QStringLiteral("il lettore ha chiuso la pipe");
    case EIO:
        return QStringLiteral("errore di input/output del dispositivo");
    case EINVAL:
        return QStringLiteral("argomento non valido");
    case ENXIO:
        return QStringLiteral("dispositivo inesistente");
    case EMFILE:
    case ENFILE:
        return QStringLiteral("troppi file aperti");
    case ENOMEM:
        return QStringLiteral("memoria esaurita");
    case 0:
        return QStringLiteral("errore sconosciuto");
    default:
        // Rare enough to show as the system says it, with its number.
        return QStringLiteral("errore %1 (%2)").arg(code).arg(QString::fromLocal8Bit(std::strerror(code)));
    }
}
