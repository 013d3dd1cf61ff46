// SPDX-License-Identifier: GPL-3.0-or-later
#include "TextSaver.h"

#include "SaveWholeFile.h"
#include "WarningBox.h"
#include "WindowSettings.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QStandardPaths>

namespace {

// The folder of the last save, in this session or an earlier one; the
// Documents folder the first time, or when that folder has gone.
QString saveFolder()
{
    const QString last = WindowSettings::remembered(WindowSettings::LastSaveFolder);
    if (!last.isEmpty() && QFileInfo(last).isDir())
        return last;
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return QDir(documents).exists() ? documents : QDir::homePath();
}

} // namespace

void TextSaver::save(QWidget *parent, const QString &suggestedName, const std::function<QByteArray()> &text)
{
    const QString path = m_choosePath(parent, QDir(saveFolder()).filePath(suggestedName));
    if (path.isEmpty())
        return;
    const QString failure = saveWholeFile(path, text());
    // A folder that took nothing is not the one to start from next time.
    if (failure.isEmpty())
        WindowSettings::remember(WindowSettings::LastSaveFolder, QFileInfo(path).absolutePath());
    else
        showWarning(parent, QStringLiteral("Impossibile salvare l'elenco in %1\n%2").arg(QDir::toNativeSeparators(path), failure));
}

QString TextSaver::choosePathInDialog(QWidget *parent, const QString &suggestedPath)
{
    QFileDialog dialog(parent, QStringLiteral("Salva elenco"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilters({QStringLiteral("Testo (*.txt)"), QStringLiteral("Tutti i file (*)")});
    dialog.setDefaultSuffix(QStringLiteral("txt"));
    // Windows's own dialog takes only the name from a path and opens in
    // the current folder (the program's, from the Start menu): the folder
    // is given apart.
    const QFileInfo suggested(suggestedPath);
    dialog.setDirectory(suggested.absolutePath());
    dialog.selectFile(suggested.fileName());
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().constFirst();
}
