// SPDX-License-Identifier: GPL-3.0-or-later
#include "WordListRegistry.h"

#include "ListFile.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>

namespace {

const QString ItalianHashName = QStringLiteral("italian");
const QString SystemDefault = QStringLiteral("words");
const QString ListInsideTheProgram = QStringLiteral(":/dictionary/italian");
const QString ItalianName = QStringLiteral("dizionario italiano");

// A registry file is a few lines: a larger one is not one.
constexpr qsizetype LargestEntry = 64 * 1024;

QString folderFrom(const char *variable, const QString &otherwise)
{
    const QString named = qEnvironmentVariable(variable);
    return named.isEmpty() ? otherwise : named;
}

// A Hash-Name names a file in the folder of lists, never another place.
bool isFileName(const QString &name)
{
    return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..")
        && !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\')) && !name.contains(QChar(0));
}

// The entry's "Key: value" lines; blank lines part the entries of one
// package (one each, as a rule), "#" starts a comment.
std::vector<RegisteredList> entriesOf(const QString &package, const QString &text)
{
    std::vector<RegisteredList> entries;
    bool inEntry = false;
    for (const QString &rawLine : text.split(QLatin1Char('\n'))) {
        const QString line = rawLine.trimmed();
        if (line.startsWith(QLatin1Char('#')))
            continue;
        if (line.isEmpty()) {
            inEntry = false;
            continue;
        }
        const qsizetype colon = line.indexOf(QLatin1Char(':'));
        if (colon < 0)
            continue;
        if (!inEntry) {
            entries.push_back({});
            entries.back().package = package;
            inEntry = true;
        }
        const QString key = line.left(colon).trimmed();
        const QString value = line.mid(colon + 1).trimmed();
        if (key.compare(QLatin1String("Language"), Qt::CaseInsensitive) == 0)
            entries.back().language = value;
        else if (key.compare(QLatin1String("Hash-Name"), Qt::CaseInsensitive) == 0)
            entries.back().hashName = value;
    }
    return entries;
}

void placeInFolder(RegisteredList &list, const QDir &listFolder)
{
    if (list.hashName.isEmpty()) {
        list.problem = QStringLiteral("la voce del registro non ha Hash-Name");
        return;
    }
    if (!isFileName(list.hashName)) {
        list.problem = QStringLiteral("l'Hash-Name '%1' non è un nome di file").arg(list.hashName);
        return;
    }
    list.path = listFolder.filePath(list.hashName);
    if (!QFileInfo::exists(list.path))
        list.problem = QStringLiteral("manca il file %1").arg(list.path);
}

// "italiano (Italian)": the whole, "italiano" and "Italian".
bool hasLanguage(const RegisteredList &list, const QString &name)
{
    const QString &language = list.language;
    if (language.isEmpty())
        return false;
    if (language.compare(name, Qt::CaseInsensitive) == 0)
        return true;
    const qsizetype open = language.indexOf(QLatin1Char('('));
    if (open < 0)
        return false;
    const qsizetype close = language.indexOf(QLatin1Char(')'), open);
    const QString own = language.left(open).trimmed();
    const QString english = language.mid(open + 1, close < 0 ? -1 : close - open - 1).trimmed();
    return own.compare(name, Qt::CaseInsensitive) == 0 || english.compare(name, Qt::CaseInsensitive) == 0;
}

} // namespace

WordListRegistry::WordListRegistry()
    : WordListRegistry(systemRegistryFolder(), systemListFolder())
{
#ifdef Q_OS_WIN
    // Windows has no registry, unless one is named.
    if (qEnvironmentVariableIsEmpty("VORTENO_WORDLIST_REGISTRY")) {
        RegisteredList italian;
        italian.package = QStringLiteral("vorteno");
        italian.language = QStringLiteral("italiano (Italian)");
        italian.hashName = ItalianHashName;
        italian.path = ListInsideTheProgram;
        m_lists = {italian};
    }
#endif
}

WordListRegistry::WordListRegistry(const QString &registryFolder, const QString &listFolder)
{
    const QDir registry(registryFolder);
    const QDir lists(listFolder);
    const QFileInfoList files = registry.entryInfoList(QDir::Files | QDir::NoDotAndDotDot, QDir::Name);
    for (const QFileInfo &file : files) {
        const QString package = file.fileName();
        const ListFile read = ListFile::read(file.filePath());
        if (read.refusal != ListFile::Refusal::None || read.bytes.size() > LargestEntry) {
            RegisteredList unreadable;
            unreadable.package = package;
            unreadable.problem = read.refusal == ListFile::Refusal::Unreadable
                ? QStringLiteral("impossibile leggere %1: %2").arg(file.filePath(), read.cause)
                : QStringLiteral("%1 non è una voce del registro").arg(file.filePath());
            m_lists.push_back(unreadable);
            continue;
        }
        std::vector<RegisteredList> entries = entriesOf(package, QString::fromUtf8(read.bytes));
        if (entries.empty()) {
            entries.push_back({});
            entries.back().package = package;
        }
        for (RegisteredList &entry : entries) {
            placeInFolder(entry, lists);
            m_lists.push_back(std::move(entry));
        }
    }
}

QString WordListRegistry::systemRegistryFolder()
{
    return folderFrom("VORTENO_WORDLIST_REGISTRY", QStringLiteral("/var/lib/dictionaries-common/wordlist"));
}

QString WordListRegistry::systemListFolder()
{
    return folderFrom("VORTENO_DICT_FOLDER", QStringLiteral("/usr/share/dict"));
}

const RegisteredList *WordListRegistry::find(const QString &name, QString *failure) const
{
    const auto byHashName = std::find_if(m_lists.begin(), m_lists.end(), [&](const RegisteredList &list) {
        return !list.hashName.isEmpty() && list.hashName.compare(name, Qt::CaseInsensitive) == 0;
    });
    std::vector<const RegisteredList *> found;
    if (byHashName != m_lists.end()) {
        found.push_back(&*byHashName);
    } else {
        for (const RegisteredList &list : m_lists) {
            if (hasLanguage(list, name))
                found.push_back(&list);
        }
    }
    std::vector<const RegisteredList *> usable;
    std::copy_if(found.begin(), found.end(), std::back_inserter(usable), [](const RegisteredList *list) { return list->usable(); });
    if (usable.size() == 1)
        return usable.front();
    if (found.empty()) {
        *failure = QStringLiteral("nessun dizionario registrato si chiama '%1' (vorteno --lingue li elenca)").arg(name);
    } else if (usable.empty()) {
        const RegisteredList &first = *found.front();
        *failure = QStringLiteral("il dizionario '%1' (%2) non si può usare: %3").arg(name, first.package, first.problem);
    } else {
        QStringList names;
        for (const RegisteredList *list : usable)
            names << list->hashName;
        *failure = QStringLiteral("'%1' è la lingua di più dizionari: %2; scegline uno per nome").arg(name, names.join(QStringLiteral(", ")));
    }
    return nullptr;
}

QString WordListRegistry::italianListPath(const QString &listFolder)
{
    return QDir(listFolder).filePath(ItalianHashName);
}

QString WordListRegistry::defaultListPath(const QString &listFolder)
{
#ifdef Q_OS_WIN
    Q_UNUSED(listFolder);
    return ListInsideTheProgram;
#else
    const QDir lists(listFolder);
    const QString italian = lists.filePath(ItalianHashName);
    const QString chosen = lists.filePath(SystemDefault);
    if (QFileInfo::exists(italian) || !QFileInfo::exists(chosen))
        return italian;
    return chosen;
#endif
}

QString WordListRegistry::nameOf(const QString &path, const QString &listFolder)
{
    const QDir lists(listFolder);
    if (path == ListInsideTheProgram || path == lists.filePath(ItalianHashName))
        return ItalianName;
    if (path == lists.filePath(SystemDefault))
        return QStringLiteral("dizionario di sistema");
    return QFileInfo(path).fileName();
}

QString WordListRegistry::nameOf(const RegisteredList &list)
{
    return list.hashName == ItalianHashName ? ItalianName : QStringLiteral("dizionario %1").arg(list.hashName);
}
