// SPDX-License-Identifier: GPL-3.0-or-later
#include "LibraryVersions.h"

#include <unicode/uversion.h>

QString icuVersion()
{
    UVersionInfo version;
    u_getVersion(version);
    char text[U_MAX_VERSION_STRING_LENGTH];
    u_versionToString(version, text);
    return QString::fromLatin1(text);
}
