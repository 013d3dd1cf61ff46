// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// The longest file name the file systems take: 255 bytes of UTF-8 on Linux
// and macOS, 255 UTF-16 units on NTFS.
inline constexpr qsizetype LongestFileName = 255;

// The name the save dialog suggests for a list of the word: the word and
// ".txt", every character a file system or a reader could trip over
// ("/ \ : * ? \" < > |", controls, bidirectional controls) turned into
// "_", and cut between two characters to fit the longest name.
QString suggestedFileName(const QString &word);

// The length of a file name as the platform's file systems count it.
qsizetype fileNameLength(const QString &name);
