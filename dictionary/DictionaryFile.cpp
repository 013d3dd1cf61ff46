// SPDX-License-Identifier: GPL-3.0-or-later
#include "DictionaryFile.h"

#include "ListEncoding.h"
#include "ListFile.h"
#include "WordListRegistry.h"

#include <QLocale>

namespace {

// Why the list was not read, or nothing.
QString refusalOf(const QString &path, const ListFile &list)
{
    const QString cannotRead = QStringLiteral("impossibile leggere il dizionario %1: %2");
    switch (list.refusal) {
    case ListFile::Refusal::None:
        break;
    case ListFile::Refusal::Missing:
        return path == WordListRegistry::italianListPath()
            ? QStringLiteral("nessun dizionario: installa il pacchetto witalian (%1)").arg(path)
            : QStringLiteral("dizionario non trovato: %1").arg(path);
    case ListFile::Refusal::Folder:
        return cannotRead.arg(path, QStringLiteral("è una cartella"));
    case ListFile::Refusal::NotAFile:
        return cannotRead.arg(path, QStringLiteral("non è un file ordinario"));
    case ListFile::Refusal::TooLarge:
        return cannotRead.arg(path, QStringLiteral("è più grande del limite di %1 MiB")
                                        .arg(ListFile::LargestSize / (1024 * 1024)));
    case ListFile::Refusal::Unreadable:
        return cannotRead.arg(path, list.cause);
    }
    return {};
}

} // namespace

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

bool DictionaryFile::readInPieces(const QString &path, QString *failure, const Pieces &pieces)
{
    const QString listPath = path.isEmpty() ? WordListRegistry::defaultListPath() : path;
    // A line begun in one piece of the file and ended in a later one.
    QByteArray started;
    bool plainUtf8 = true;
    // A newline is never inside a UTF-8 sequence: lines are valid one by one.
    const auto give = [&](QByteArrayView lines) {
        plainUtf8 = lines.isValidUtf8();
        if (plainUtf8)
            pieces.lines(std::string_view(lines.data(), static_cast<std::size_t>(lines.size())));
        return plainUtf8;
    };
    const ListFile list = ListFile::readInPieces(listPath, [&](QByteArrayView piece) {
        if (!started.isEmpty()) {
            const qsizetype end = piece.indexOf('\n');
            if (end < 0) {
                started.append(piece);
                return true;
            }
            started.append(piece.first(end + 1));
            if (!give(started))
                return false;
            started.clear();
            piece = piece.sliced(end + 1);
        }
        const qsizetype last = piece.lastIndexOf('\n');
        if (last >= 0 && !give(piece.first(last + 1)))
            return false;
        started.append(piece.sliced(last + 1));
        return true;
    });
    if (list.refusal != ListFile::Refusal::None) {
        *failure = refusalOf(listPath, list);
        return false;
    }
    if (plainUtf8 && !started.isEmpty())
        give(started);
    if (plainUtf8)
        return true;
    // Anything else is read as open() reads it, whole, and given at once.
    const std::unique_ptr<DictionaryFile> whole = open(listPath, failure, Index::None);
    if (!whole)
        return false;
    pieces.again();
    pieces.lines(whole->text());
    return true;
}

bool DictionaryFile::read(const QString &path, QString *failure, Index index)
{
    ListFile list = ListFile::read(path);
    const QString cannotRead = QStringLiteral("impossibile leggere il dizionario %1: %2");
    if (list.refusal != ListFile::Refusal::None) {
        *failure = refusalOf(path, list);
        return false;
    }
    const QString notText = QStringLiteral("non è testo UTF-8 (è un file binario, o in un'altra codifica)");
    m_bytes = std::move(list.bytes);
    const auto take = [&] {
        m_text = std::string_view(m_bytes.constData(), static_cast<std::size_t>(m_bytes.size()));
        if (index != Index::None)
            m_dictionary.emplace(m_text);
    };
    if (index != Index::None && !ListEncoding::hasUtf16Mark(m_bytes))
        take();
    // Almost every list is UTF-8, and the dictionary reads every line as
    // UTF-8 to its end unless it leaves the line out for its bytes: only
    // then is the whole file looked at again for its encoding.
    const auto leftOutForBytes = [&] {
        const Dictionary::SkippedLines &skipped = m_dictionary->skipped();
        return skipped.notUtf8 + skipped.withControlCharacters > 0;
    };
    if (!m_dictionary || leftOutForBytes()) {
        const ListEncoding::Encoding encoding = ListEncoding::of(m_bytes);
        if (encoding != ListEncoding::Encoding::Utf8) {
            std::optional<QByteArray> text = ListEncoding::toUtf8(std::move(m_bytes), encoding);
            if (!text) {
                *failure = cannotRead.arg(path, notText);
                return false;
            }
            m_bytes = std::move(*text);
            m_dictionary.reset();
        }
        if (!m_dictionary)
            take();
    }
    if (index != Index::None) {
        if (!m_dictionary->isMostlyText()) {
            *failure = cannotRead.arg(path, notText);
            return false;
        }
        if (index == Index::ManyWords)
            m_dictionary->indexByLetters();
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
