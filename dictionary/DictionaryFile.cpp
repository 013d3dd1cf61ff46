// SPDX-License-Identifier: GPL-3.0-or-later
#include "DictionaryFile.h"

#include "SystemErrorText.h"

#include <QFileInfo>
#include <QLocale>

#include <cerrno>

namespace {

const QString ItalianList = QStringLiteral("/usr/share/dict/italian");
const QString SystemWords = QStringLiteral("/usr/share/dict/words");
const QString ListInsideTheProgram = QStringLiteral(":/dictionary/italian");

QString systemList()
{
#ifdef Q_OS_WIN
    return ListInsideTheProgram;
#else
    if (QFileInfo::exists(ItalianList) || !QFileInfo::exists(SystemWords))
        return ItalianList;
    return SystemWords;
#endif
}

QString nameOf(const QString &path)
{
    if (path == ItalianList || path == ListInsideTheProgram)
        return QStringLiteral("dizionario italiano");
    if (path == SystemWords)
        return QStringLiteral("dizionario di sistema");
    return QFileInfo(path).fileName();
}

} // namespace

std::unique_ptr<DictionaryFile> DictionaryFile::open(const QString &path, QString *failure, Index index)
{
    std::unique_ptr<DictionaryFile> file(new DictionaryFile);
    if (!file->read(path.isEmpty() ? systemList() : path, failure, index))
        return nullptr;
    return file;
}

bool DictionaryFile::read(const QString &path, QString *failure, Index index)
{
    const QFileInfo info(path);
    if (!info.exists()) {
        *failure = path == ItalianList ? QStringLiteral("nessun dizionario: installa il pacchetto witalian (%1)").arg(path)
                                       : QStringLiteral("dizionario non trovato: %1").arg(path);
        return false;
    }
    if (info.isDir()) {
        *failure = QStringLiteral("impossibile leggere il dizionario %1: è una cartella").arg(path);
        return false;
    }
    m_file.setFileName(path);
    errno = 0;
    if (!m_file.open(QIODevice::ReadOnly)) {
        const QString cause = errno != 0 ? systemErrorText(errno) : m_file.errorString();
        *failure = QStringLiteral("impossibile leggere il dizionario %1: %2").arg(path, cause);
        return false;
    }
    // Mapped, the list costs no heap and no copy; a resource, a pipe or an
    // empty file is read instead.
    const qint64 size = m_file.size();
    const uchar *mapped = size > 0 ? m_file.map(0, size) : nullptr;
    std::string_view text;
    if (mapped) {
        text = std::string_view(reinterpret_cast<const char *>(mapped), static_cast<std::size_t>(size));
    } else {
        m_bytes = m_file.readAll();
        if (m_file.error() != QFileDevice::NoError) {
            *failure = QStringLiteral("impossibile leggere il dizionario %1: %2").arg(path, m_file.errorString());
            return false;
        }
        text = std::string_view(m_bytes.constData(), static_cast<std::size_t>(m_bytes.size()));
    }
    m_text = text;
    if (index == Index::Letters)
        m_dictionary.emplace(text);
    m_name = nameOf(path);
    return true;
}

QString DictionaryFile::description() const
{
    return QStringLiteral("%1, %2 voci")
        .arg(m_name, QLocale(QLocale::Italian).toString(qulonglong(m_dictionary->entryCount())));
}
