/*
 * Shows Qt's own non-native file dialog for saving or opening a configuration. It starts in the
 * folder last used and stores the folder of each accepted file in the user's QSettings; Cancel
 * gives nullopt.
 */
#include "app/qt/FileDialogs.h"

#include "app/qt/Translation.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QSettings>

namespace k54 {
namespace {

const QString kLastFolderKey = QStringLiteral("files/lastFolder");

}  // namespace

std::optional<QString> askForFile(QWidget* parent, FileDialogKind kind, const QString& caption,
                                  const QString& suggestedName) {
    // User-scope settings under organisation and application "k54", read and written by every
    // call.
    QSettings settings(QSettings::UserScope, QStringLiteral("k54"), QStringLiteral("k54"));
    const QString folder = settings.value(kLastFolderKey, QDir::homePath()).toString();
    QFileDialog dialog(parent, caption, QDir(folder).filePath(suggestedName),
                       shownText("Конфигурация прибора (*.json);;Все файлы (*)"));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    if (kind == FileDialogKind::Save) {
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setFileMode(QFileDialog::AnyFile);
        // When saving, a name typed without a suffix gets ".json" appended.
        dialog.setDefaultSuffix(QStringLiteral("json"));
    } else {
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
        dialog.setFileMode(QFileDialog::ExistingFile);
    }
    // On Cancel, or when no file is selected, the remembered folder stays as it was.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
    const QString path = dialog.selectedFiles().constFirst();
    // The next dialog opens in this file's absolute folder.
    settings.setValue(kLastFolderKey, QFileInfo(path).absolutePath());
    return path;
}

}  // namespace k54
