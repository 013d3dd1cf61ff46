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
    case ENODEV:
        return QStringLiteral("il dispositivo non lo consente");
    case EMFILE:
        return QStringLiteral("troppi file aperti dal programma");
    case ENFILE:
        return QStringLiteral("troppi file aperti nel sistema");
    case ENOMEM:
        return QStringLiteral("memoria esaurita");
    case EXDEV:
        return QStringLiteral("il file e la sua copia temporanea sono su file system diversi");
    case EBUSY:
        return QStringLiteral("il file o il dispositivo è occupato");
    case EAGAIN:
#if defined(EWOULDBLOCK) && EWOULDBLOCK != EAGAIN
    case EWOULDBLOCK:
#endif
        return QStringLiteral("risorsa temporaneamente non disponibile, riprova");
#ifdef ELOOP
    case ELOOP:
        return QStringLiteral("troppi collegamenti simbolici nel percorso");
#endif
#ifdef ETXTBSY
    case ETXTBSY:
        return QStringLiteral("il file è un programma in esecuzione");
#endif
    case EINTR:
        return QStringLiteral("operazione interrotta da un segnale");
#ifdef EOVERFLOW
    case EOVERFLOW:
        return QStringLiteral("il file è troppo grande per questo programma");
#endif
    case EEXIST:
        return QStringLiteral("il file esiste già");
    case EMLINK:
        return QStringLiteral("troppi collegamenti al file");
    case ESPIPE:
        return QStringLiteral("il file non si può percorrere (una pipe?)");
#ifdef ESTALE
    case ESTALE:
        return QStringLiteral("il file sul file system di rete non c'è più");
#endif
#ifdef ETIMEDOUT
    case ETIMEDOUT:
        return QStringLiteral("il file system di rete non risponde");
#endif
#ifdef ENOLCK
    case ENOLCK:
        return QStringLiteral("nessun blocco disponibile");
#endif
#ifdef ENOTSUP
    case ENOTSUP:
#if defined(EOPNOTSUPP) && EOPNOTSUPP != ENOTSUP
    case EOPNOTSUPP:
#endif
        return QStringLiteral("operazione non consentita dal file system");
#endif
    case 0:
        return QStringLiteral("errore sconosciuto");
    default:
        // Rare enough to show as the system says it, beside its number.
        return QStringLiteral("errore di sistema %1 (%2)").arg(code).arg(QString::fromLocal8Bit(std::strerror(code)));
    }
}
