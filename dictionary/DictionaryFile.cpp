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
    // The two-argument arg() fills both places in one pass, so a path that itself contains "%2"
    // stays as it is.
    const QString cannotRead = QStringLiteral("impossibile leggere il dizionario %1: %2");
    switch (list.refusal) {
    case ListFile::Refusal::None:
        break;
    case ListFile::Refusal::Missing:
        // The hint to install the package depends on the path alone: a user who types the system
        // list's own path gets it too.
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
    // Reached for Refusal::None only; each other case returns its own message.
    return {};
}

} // namespace

// failure must point to a string: it is written without a check when the read fails, and left
// alone on success. With Index::None the returned object has no dictionary, so neither
// dictionary() nor description() may be called on it.
std::unique_ptr<DictionaryFile> DictionaryFile::open(const QString &path, QString *failure, Index index,
                                                     Dictionary::Kept kept)
{
    std::unique_ptr<DictionaryFile> file(new DictionaryFile);
    const QString chosen = path.isEmpty() ? WordListRegistry::defaultListPath() : path;
    if (!file->read(chosen, failure, index, kept))
        return nullptr;
    file->m_name = WordListRegistry::nameOf(chosen);
    return file;
}

std::unique_ptr<DictionaryFile> DictionaryFile::open(const RegisteredList &list, QString *failure, Index index,
                                                     Dictionary::Kept kept)
{
    // An unusable list is refused with the registry's own problem before its path is touched.
    if (!list.usable()) {
        *failure = QStringLiteral("il dizionario %1 (%2) non si può usare: %3")
                       .arg(list.hashName.isEmpty() ? list.package : list.hashName, list.package, list.problem);
        return nullptr;
    }
    std::unique_ptr<DictionaryFile> file(new DictionaryFile);
    if (!file->read(list.path, failure, index, kept))
        return nullptr;
    file->m_name = WordListRegistry::nameOf(list);
    return file;
}

namespace {

// The file in pieces of whole lines as it is read, the last line's newline
// excepted where the file ends; lines returns false to stop.
ListFile readWholeLines(const QString &path, const std::function<bool(QByteArrayView lines)> &lines)
{
    // A line begun in one piece of the file and ended in a later one.
    QByteArray started;
    // Remembers a refusal by the callback. When it refuses the joined line, started still holds
    // that line, and without this flag the end of the function would give it a second time.
    bool going = true;
    const auto give = [&](QByteArrayView whole) { return going = lines(whole); };
    ListFile list = ListFile::readInPieces(path, [&](QByteArrayView piece) {
        if (!started.isEmpty()) {
            // Pieces "casa\nro" and "ma\nsole": the first gives "casa\n" and keeps "ro"; the
            // second completes "roma\n", gives it, and keeps "sole", which is given once the file
            // ends.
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
        // With no newline in the piece, last is -1 and the whole piece is kept; with a newline at
        // its end, nothing is.
        started.append(piece.sliced(last + 1));
        return true;
    });
    if (list.refusal == ListFile::Refusal::None && going && !started.isEmpty())
        give(started);
    return list;
}

std::string_view viewOf(QByteArrayView bytes)
{
    // The view owns nothing: it holds only while the bytes it was made from are neither changed
    // nor freed.
    return std::string_view(bytes.data(), static_cast<std::size_t>(bytes.size()));
}

// Almost every list is UTF-8, and the dictionary reads every line as UTF-8
// to its end unless it leaves the line out for its bytes: only then is the
// whole file looked at for its encoding.
bool leftOutForBytes(const Dictionary &dictionary)
{
    // Lines that are too long are left aside: their length says nothing of the encoding, so they
    // alone cause no second look at the file.
    const Dictionary::SkippedLines &skipped = dictionary.skipped();
    return skipped.notUtf8 + skipped.withControlCharacters > 0;
}

} // namespace

bool DictionaryFile::readInPieces(const QString &path, QString *failure, const Pieces &pieces)
{
    const QString listPath = path.isEmpty() ? WordListRegistry::defaultListPath() : path;
    // Overwritten by each piece, yet right at the end, since the first false stops the reading. An
    // empty file gives no piece and leaves it true.
    bool plainUtf8 = true;
    // A newline is never inside a UTF-8 sequence: lines are valid one by one.
    const ListFile list = readWholeLines(listPath, [&](QByteArrayView lines) {
        plainUtf8 = lines.isValidUtf8();
        if (plainUtf8)
            pieces.lines(viewOf(lines));
        return plainUtf8;
    });
    if (list.refusal != ListFile::Refusal::None) {
        *failure = refusalOf(listPath, list);
        return false;
    }
    if (plainUtf8)
        return true;
    // Anything else is read as open() reads it, whole, and given at once.
    const std::unique_ptr<DictionaryFile> whole = open(listPath, failure, Index::None);
    if (!whole)
        return false;
    // Valid pieces may already have been handed over before the first invalid one, and the whole
    // text repeats them. The text belongs to the local object, so the callback must copy what it
    // wants to keep after it returns.
    pieces.again();
    pieces.lines(whole->text());
    return true;
}

bool DictionaryFile::read(const QString &path, QString *failure, Index index, Dictionary::Kept kept)
{
    const QString cannotRead = QStringLiteral("impossibile leggere il dizionario %1: %2");
    const QString notText = QStringLiteral("non è testo UTF-8 (è un file binario, o in un'altra codifica)");
    const bool keepsText = index == Index::Letters || index == Index::None;
    if (!keepsText) {
        // No memory holds the whole list, and each piece is read while in
        // the cache.
        Dictionary dictionary(kept);
        // Stops at the end of the first piece with a line left out for its bytes, as the encoding
        // is then in doubt.
        const ListFile list = readWholeLines(path, [&](QByteArrayView lines) {
            dictionary.addLines(viewOf(lines));
            return !leftOutForBytes(dictionary);
        });
        if (list.refusal != ListFile::Refusal::None) {
            *failure = refusalOf(path, list);
            return false;
        }
        // A dictionary cut short by that stop is dropped; m_dictionary stays empty, which sends
        // the code below to read the file again, whole. kept is copied, not moved, because it is
        // needed again there.
        if (!leftOutForBytes(dictionary))
            m_dictionary.emplace(std::move(dictionary));
    }
    if (!m_dictionary) {
        ListFile list = ListFile::read(path);
        if (list.refusal != ListFile::Refusal::None) {
            *failure = refusalOf(path, list);
            return false;
        }
        m_bytes = std::move(list.bytes);
        const auto take = [&] {
            m_text = viewOf(m_bytes);
            if (index != Index::None)
                m_dictionary.emplace(m_text, kept);
        };
        // A UTF-16 mark already settles that the bytes are not UTF-8, so no dictionary is built
        // from them only to be thrown away.
        if (index != Index::None && !ListEncoding::hasUtf16Mark(m_bytes))
            take();
        // With Index::None there is never a dictionary here, so the encoding is always examined.
        if (!m_dictionary || leftOutForBytes(*m_dictionary)) {
            const ListEncoding::Encoding encoding = ListEncoding::of(m_bytes);
            if (encoding != ListEncoding::Encoding::Utf8) {
                std::optional<QByteArray> text = ListEncoding::toUtf8(std::move(m_bytes), encoding);
                if (!text) {
                    *failure = cannotRead.arg(path, notText);
                    return false;
                }
                m_bytes = std::move(*text);
                // The conversion replaced the bytes that m_text and this dictionary came from; the
                // reset makes take() below renew both. A list found to be UTF-8 after all keeps
                // its dictionary, skipped lines included.
                m_dictionary.reset();
            }
            if (!m_dictionary)
                take();
        }
        if (!keepsText) {
            // The view is emptied before its bytes are freed, so it never points at released
            // memory.
            m_text = {};
            m_bytes = QByteArray();
        }
    }
    if (index != Index::None) {
        // Half is still accepted: of 1000 bytes of lines, 500 that are not text pass and 501 do
        // not. An empty list passes too.
        if (!m_dictionary->isMostlyText()) {
            *failure = cannotRead.arg(path, notText);
            return false;
        }
        // Done last, so that a refused list does not cost the sorting.
        if (index == Index::ManyWords)
            m_dictionary->indexByLetters();
    }
    return true;
}

QString DictionaryFile::description() const
{
    const QLocale italian(QLocale::Italian);
    const std::size_t entries = m_dictionary->entryCount();
    // Italian needs its own singular, here and for the skipped lines below.
    QString text = entries == 1 ? QStringLiteral("%1, 1 voce").arg(m_name)
                                : QStringLiteral("%1, %2 voci").arg(m_name, italian.toString(qulonglong(entries)));
    // Never left out unsaid: a word missing from the answer may be on one of them.
    if (const std::size_t skipped = m_dictionary->skippedLines(); skipped == 1)
        text += QStringLiteral(", 1 riga saltata");
    else if (skipped > 1)
        text += QStringLiteral(", %1 righe saltate").arg(italian.toString(qulonglong(skipped)));
    return text;
}
