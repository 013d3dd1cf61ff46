// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>

#include <utility>
#include <vector>

// The file a save is about to replace, looked at before the save writes a
// byte: whether it may be replaced, and what of it the replacement keeps,
// so that a save changes the words and nothing else. On Unix: the owner
// and group (where the saver may set them: a save that cannot keep them is
// refused rather than taking the file), the permission bits less setuid,
// setgid and sticky, the POSIX ACL and the extended attributes (file
// capabilities go, as setuid does). Refused: a symbolic link that the
// kernel's protected_symlinks rule would not follow (another user's link in
// a sticky folder that everyone may write to, dangling or not), and a file
// with more than one hard link, whose other names would keep the old words.
// Elsewhere there is nothing to keep.
class ReplacedFile
{
public:
    explicit ReplacedFile(const QString &path);

    // Why the file may not be replaced; empty when it may.
    QString refusal() const { return m_refusal; }
    // Gives the replacement, open on the descriptor, what it keeps; says
    // what could not be kept, or nothing.
    QString keepIn(int descriptor) const;

private:
    QString m_refusal;
    bool m_exists = false;
    unsigned m_owner = 0;
    unsigned m_group = 0;
    unsigned m_mode = 0;
    std::vector<std::pair<QByteArray, QByteArray>> m_attributes; // name, value
};
