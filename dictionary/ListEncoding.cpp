// SPDX-License-Identifier: GPL-3.0-or-later
#include "ListEncoding.h"

#include <QByteArrayView>

#include <unicode/utf16.h>
#include <unicode/utf8.h>

#ifdef Q_OS_WIN
#include <QString>

#include <windows.h>
#endif

namespace ListEncoding {

namespace {

// 0xFF starts no UTF-8 sequence.
constexpr char NotText = '\xFF';

QByteArray fromUtf16(QByteArrayView bytes, bool bigEndian)
{
    const qsizetype units = bytes.size() / 2;
    const auto unit = [&](qsizetype i) -> char16_t {
        const auto first = static_cast<unsigned char>(bytes[2 * i]);
        const auto second = static_cast<unsigned char>(bytes[2 * i + 1]);
        return char16_t(bigEndian ? first << 8 | second : second << 8 | first);
    };
    // Three bytes a unit at most (a pair of units is four), written in place.
    QByteArray utf8(units * 3 + 1, Qt::Uninitialized);
    char *const out = utf8.data();
    qsizetype length = 0;
    for (qsizetype i = 1; i < units;) { // the mark is left out
        UChar32 c = unit(i++);
        if (U16_IS_LEAD(c) && i < units && U16_IS_TRAIL(unit(i))) {
            c = U16_GET_SUPPLEMENTARY(c, unit(i++));
        } else if (U16_IS_SURROGATE(c)) {
            out[length++] = NotText;
            continue;
        }
        U8_APPEND_UNSAFE(out, length, c);
    }
    if (bytes.size() % 2 != 0)
        out[length++] = NotText;
    utf8.truncate(length);
    utf8.squeeze();
    return utf8;
}

// A UTF-8 list with a few damaged lines still has more well-formed
// accented letters than broken sequences; an 8-bit one has almost none.
bool looksLike8Bit(QByteArrayView bytes)
{
    std::int64_t broken = 0;
    std::int64_t wellFormed = 0;
    for (std::int64_t i = 0; i < bytes.size();) {
        UChar32 c = 0;
        U8_NEXT(bytes.data(), i, bytes.size(), c);
        if (c < 0)
            ++broken;
        else if (c >= 0x80)
            ++wellFormed;
    }
    return broken > wellFormed;
}

#ifdef Q_OS_WIN
// Windows's own table: the five bytes Windows-1252 leaves undefined come
// out as C1 control characters, so their lines are counted as left out.
QByteArray fromWindows1252(QByteArrayView bytes)
{
    if (bytes.isEmpty())
        return {};
    const int length = MultiByteToWideChar(1252, 0, bytes.data(), int(bytes.size()), nullptr, 0);
    std::wstring wide(std::size_t(length), L'\0');
    MultiByteToWideChar(1252, 0, bytes.data(), int(bytes.size()), wide.data(), length);
    return QString::fromStdWString(wide).toUtf8();
}
#endif

} // namespace

bool hasUtf16Mark(const QByteArray &bytes)
{
    return bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF");
}

Encoding of(const QByteArray &bytes)
{
    if (bytes.startsWith("\xFF\xFE"))
        return Encoding::Utf16LittleEndian;
    if (bytes.startsWith("\xFE\xFF"))
        return Encoding::Utf16BigEndian;
    if (bytes.startsWith("\xEF\xBB\xBF") || QByteArrayView(bytes).isValidUtf8() || !looksLike8Bit(bytes))
        return Encoding::Utf8;
#ifdef Q_OS_WIN
    return Encoding::Windows1252;
#else
    return Encoding::Other8Bit;
#endif
}

std::optional<QByteArray> toUtf8(QByteArray bytes, Encoding encoding)
{
    switch (encoding) {
    case Encoding::Utf8:
        return bytes;
    case Encoding::Utf16LittleEndian:
    case Encoding::Utf16BigEndian:
        return fromUtf16(bytes, encoding == Encoding::Utf16BigEndian);
    case Encoding::Windows1252:
#ifdef Q_OS_WIN
        return fromWindows1252(bytes);
#else
        break;
#endif
    case Encoding::Other8Bit:
        break;
    }
    return std::nullopt;
}

} // namespace ListEncoding
