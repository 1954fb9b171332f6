/*
 * Turns command-line words into absolute paths and opens them in order. A project file gets a
 * freshly built list that replaces the current one only after it opened. Other paths are added to
 * the current list, and the loader is started once for all of them. The same routine serves the
 * first copy's own arguments and the files a second copy hands over.
 */
#include "FileArguments.h"

#include "CamlynApp.h"
#include "MainController.h"
#include "ProjectCommands.h"
#include "project/list/ProjectList.h"
#include "viewer/history/OpenPictureList.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtWidgets/QApplication>

namespace camlyn {

static constexpr char kProjectMagic[] = "ZorvoCamlynProject";

QStringList FileArguments(const QStringList& arguments, const QString& workingDirectory)
{
    QStringList files;
    const QDir base(workingDirectory);
    // Starts at 1 to skip the program path. Empty words and anything starting with '-' are
    // skipped. Relative paths resolve against workingDirectory and are cleaned, so "a/../b.jpg" in
    // "/home/u" becomes "/home/u/b.jpg".
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString& arg = arguments[i];
        if (arg.isEmpty() || arg.startsWith(QLatin1Char('-')))
            continue;
        files << QDir::cleanPath(base.absoluteFilePath(arg));
    }
    return files;
}

bool IsProjectFile(const QString& path)
{
    // The extension alone decides without opening the file. A file that cannot be opened counts as
    // no project.
    if (path.endsWith(QLatin1String(".rpj"), Qt::CaseInsensitive))
        return true;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    // Reads exactly the magic's length: sizeof counts the terminating NUL, hence the minus one. A
    // shorter file yields fewer bytes and never matches.
    return file.read(sizeof kProjectMagic - 1) == QByteArray(kProjectMagic);
}

static void openProjectFile(CCamlynApp& app, CMainController& controller, const QString& path)
{
    // Cancel or a failed save at the prompt returns before anything is built or changed.
    if (!RunSavePrompt(&controller))
        return;
    std::unique_ptr<ProjectList> list = app.newProjectList();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The new list is opened on its own; only a result of 1 counts as opened. Any other result
    // drops the new list and leaves the current project and the open pictures untouched.
    const bool opened = list->open(path.toStdString()) == 1;
    QApplication::restoreOverrideCursor();
    if (!opened)
        return;
    // Only on success are the open pictures closed, before the list is swapped.
    if (OpenPictureList* pictures = app.openPictures())
        pictures->CloseAll();
    app.replaceProjectList(std::move(list));
    controller.SetStatusZoom();
}

void OpenFileArguments(CCamlynApp& app, CMainController& controller, const QStringList& files)
{
    bool picturesAdded = false;
    for (const QString& path : files) {
        if (IsProjectFile(path)) {
            openProjectFile(app, controller, path);
            continue;
        }
        if (ProjectList* list = app.projectList())
            picturesAdded = list->add(path.toStdString(), 0) == 1 || picturesAdded;
    }
    // The same steps as a drop: the loader reads them and speaks for the unreadable ones.
    if (ProjectList* list = app.projectList(); list && picturesAdded) {
        // Marked as added by the user and started once, after all adds, so the loader reads every
        // new picture in one run.
        list->setAddedByUser(1);
        list->startLoader();
    }
    // Runs even when nothing was added or opened, so the buttons always match the final state.
    controller.UpdateEnables();
}

} // namespace camlyn
