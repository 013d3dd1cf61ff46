// SPDX-License-Identifier: GPL-3.0-or-later
#include "WordListChoice.h"

namespace {

const QString RegisteredPrefix = QStringLiteral("elenco:");
const QString FilePrefix = QStringLiteral("file:");

} // namespace

QString WordListChoice::setting() const
{
    switch (kind) {
    case Kind::Registered:
        return RegisteredPrefix + name;
    case Kind::File:
        return FilePrefix + name;
    case Kind::Usual:
        break;
    }
    return {};
}

WordListChoice WordListChoice::fromSetting(const QString &setting)
{
    if (setting.startsWith(RegisteredPrefix) && setting.size() > RegisteredPrefix.size())
        return registered(setting.mid(RegisteredPrefix.size()));
    if (setting.startsWith(FilePrefix) && setting.size() > FilePrefix.size())
        return file(setting.mid(FilePrefix.size()));
    return {};
}
