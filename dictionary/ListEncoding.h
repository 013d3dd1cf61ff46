// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>

#include <optional>

// A word list's bytes as UTF-8, in whichever encoding a Windows editor
// saved them: UTF-8, with its byte order mark or not; UTF-16 with its mark,
// little or big endian (Notepad's "Unicode", PowerShell 5.1's `>`); and, on
// Windows only, Windows-1252 (Notepad's "ANSI" in Western Europe). Off
// Windows an 8-bit list is refused rather than read by a guessed code page.
//
// A code unit that is no text (a lone surrogate, an odd last byte) becomes
// a byte that is never UTF-8, so the line holding it is counted as left
// out, as a line of bad UTF-8 is.
namespace ListEncoding {

enum class Encoding
{
    Utf8,
    Utf16LittleEndian,
    Utf16BigEndian,
    Windows1252,
    Other8Bit, // no mark, not UTF-8, and no Windows to read it as Windows-1252
};

// Whether the bytes begin with a UTF-16 byte order mark, either way round.
bool hasUtf16Mark(const QByteArray &bytes);
Encoding of(const QByteArray &bytes);

// Nothing for Other8Bit. UTF-8 comes back as it is, its mark kept.
std::optional<QByteArray> toUtf8(QByteArray bytes, Encoding encoding);

} // namespace ListEncoding
