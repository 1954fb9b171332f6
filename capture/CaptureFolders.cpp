/*
 * Resolves the photo and video save folders from the stored settings, falling back to a created
 * sub-folder of Documents or the home folder.
 */
#include "capture/CaptureFolders.h"

#include "base/Settings.h"

#include <QtCore/QDir>
#include <QtCore/QStandardPaths>

namespace camlyn {

namespace {

std::string FolderOf(std::string_view key)
{
    std::string folder = ReadSettingString(kSectionDevice, key);
    if (folder.empty())
        return DefaultCaptureFolder();
    // Strips trailing slashes but keeps a lone "/", so "/data/pics//" becomes "/data/pics".
    while (folder.size() > 1 && folder.back() == '/')
        folder.pop_back();
    // Runs on every call, so a folder deleted since the last call is made again.
    QDir().mkpath(QString::fromStdString(folder));
    return folder;
}

} // namespace

std::string DefaultCaptureFolder()
{
    QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (documents.isEmpty())
        documents = QDir::homePath();
    const QString folder = QDir(documents).filePath(QStringLiteral("Solvex Camlyn"));
    QDir().mkpath(folder);
    return folder.toStdString();
}

std::string PhotoFolder() { return FolderOf("Photo Path"); }

std::string VideoFolder() { return FolderOf("Video Path"); }

} // namespace camlyn
