// SPDX-License-Identifier: GPL-3.0-or-later
#include "DictionaryFile.h"

#include "ListEncoding.h"
#include "ListFile.h"
#include "WordListRegistry.h"

#include <QLocale>

std::unique_ptr<DictionaryFile> DictionaryFile::open(const QString &path, QString *failure, Index index)
{
    std::unique_ptr<DictionaryFile> file(new DictionaryFile);
    const QString chosen = path.isEmpty() ? WordListRegistry::defaultListPath() : path;
    if (!file->read(chosen, failure, index))
        return nullptr;
    file->m_name = WordListRegistry::nameOf(chosen);
    return file;
}

std::unique_ptr<DictionaryFile> DictionaryFile::open(const RegisteredList &list, QString *failure, Index index)
{
    if (!list.usable()) {
        *failure = QStringLiteral("il dizionario %1 (%2) non si può usare: %3")
                       .arg(list.hashName.isEmpty() ? list.package : list.hashName, list.package, list.problem);
        return nullptr;
    }
    std::unique_ptr<DictionaryFile> file(new DictionaryFile);
    if (!file->read(list.path, failure, index))
        return nullptr;
    file->m_name = WordListRegistry::nameOf(list);
    return file;
}

bool DictionaryFile::read(const QString &path, QString *failure, Index index)
{
    ListFile list = ListFile::read(path);
    const QString cannotRead = QStringLiteral("impossibile leggere il dizionario %1: %2");
    switch (list.refusal) {
    case ListFile::Refusal::None:
        break;
    case ListFile::Refusal::Missing:
        *failure = path == WordListRegistry::italianListPath()
            ? QStringLiteral("nessun dizionario: installa il pacchetto witalian (%1)").arg(path)
            : QStringLiteral("dizionario non trovato: %1").arg(path);
        return false;
    case ListFile::Refusal::Folder:
        *failure = cannotRead.arg(path, QStringLiteral("è una cartella"));
        return false;
    case ListFile::Refusal::NotAFile:
        *failure = cannotRead.arg(path, QStringLiteral("non è un file ordinario"));
        return false;
    case ListFile::Refusal::TooLarge:
        *failure = cannotRead.arg(path, QStringLiteral("è più grande del limite di %1 MiB")
                                            .arg(ListFile::LargestSize / (1024 * 1024)));
        return false;
    case ListFile::Refusal::Unreadable:
        *failure = cannotRead.arg(path, list.cause);
        return false;
    }
    const QString notText = QStringLiteral("non è testo UTF-8 (è un file binario, o in un'altra codifica)");
    const ListEncoding::Encoding encoding = ListEncoding::of(list.bytes);
    std::optional<QByteArray> text = ListEncoding::toUtf8(std::move(list.bytes), encoding);
    if (!text) {
        *failure = cannotRead.arg(path, notText);
        return false;
    }
    m_bytes = std::move(*text);
    m_text = std::string_view(m_bytes.constData(), static_cast<std::size_t>(m_bytes.size()));
    if (index == Index::Letters) {
        m_dictionary.emplace(m_text);
        if (!m_dictionary->isMostlyText()) {
            *failure = cannotRead.arg(path, notText);
            return false;
        }
    }
    return true;
}

QString DictionaryFile::description() const
{
    const QLocale italian(QLocale::Italian);
    const std::size_t entries = m_dictionary->entryCount();
    QString text = entries == 1 ? QStringLiteral("%1, 1 voce").arg(m_name)
                                : QStringLiteral("%1, %2 voci").arg(m_name, italian.toString(qulonglong(entries)));
    // Never left out unsaid: a word missing from the answer may be on one of them.
    if (const std::size_t skipped = m_dictionary->skippedLines(); skipped == 1)
        text += QStringLiteral(", 1 riga saltata");
    else if (skipped > 1)
        text += QStringLiteral(", %1 righe saltate").arg(italian.toString(qulonglong(skipped)));
    return text;
}
