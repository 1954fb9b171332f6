/*
 * Runs the project commands. New and Open first pass RunSavePrompt, which may save through
 * SaveProject or Save As, and a false answer stops the command with the project untouched. File
 * names come from ChooseProjectFile, which is a Qt dialog unless a chooser was installed. Writing
 * goes through WriteProject, which reports a failure itself, so callers only need true or false.
 * New, Open and Remove all end by putting another list in place and closing the open pictures.
 */
#include "app/ProjectCommands.h"

#include "app/CamlynApp.h"
#include "app/PictureCommands.h"
#include "app/MainController.h"
#include "app/controller/CommandIds.h"
#include "base/ui/Dialogs.h"
#include "base/ui/ResourceLibrary.h"
#include "project/ui/ProjectDialogs.h"
#include "viewer/history/OpenPictureList.h"

#include <QtCore/QDir>
#include <QtCore/QStandardPaths>
#include <QtWidgets/QApplication>
#include <QtWidgets/QFileDialog>

namespace camlyn {
namespace {

constexpr int kStrUnreadableProjectPicture = 31025;
constexpr int kStrUnreadablePicture = 31026;
constexpr int kStrProjectPathTooLong = 31102;
constexpr int kStrProjectNotSaved = 31103;

// This is a function-local static, so the hook lives for the whole program. It stays an empty
// std::function, and the real dialog is used, until SetProjectFileChooser fills it.
ProjectFileChooser& Chooser()
{
    static ProjectFileChooser chooser;
    return chooser;
}

QString ChooseProjectFile(QWidget* parent, ProjectFileDialog kind, const QString& proposed)
{
    if (Chooser())
        return Chooser()(parent, kind, proposed);
    const QString title = ResString(kStrProjectTitle);
    QFileDialog dialog(parent, title);
    // The default suffix adds .rpj when the typed name has no extension, so saving a bare proposed
    // name still writes an .rpj file.
    dialog.setNameFilter(title + " (*.rpj)");
    dialog.setDefaultSuffix("rpj");
    dialog.setOption(QFileDialog::ReadOnly, false);
    if (kind == ProjectFileDialog::Save) {
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setFileMode(QFileDialog::AnyFile);
    } else {
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
        dialog.setFileMode(QFileDialog::ExistingFile);
    }
    if (!proposed.isEmpty())
        dialog.selectFile(proposed);
    // A cancelled dialog and one accepted with nothing selected both give an empty string, which
    // every caller treats as cancel.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().first();
}

// The proposed name of Save As: the project's own file, or the date the program started in
// the documents folder.
QString ProposedName(const ProjectList& list)
{
    if (!list.getPath().empty())
        return QString::fromStdString(list.getPath());
    // Without an application or controller to ask for the start date, today's UTC date is used.
    CalendarDate date = TodayUtc();
    if (CCamlynApp* app = CCamlynApp::instance(); app && app->controller())
        date = app->controller()->counters().startDate();
    const QString name = QString::asprintf("%04d-%02d-%02d", date.year, date.month, date.day);
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return folder.isEmpty() ? name : QDir(folder).filePath(name);
}

bool WriteProject(QWidget* parent, ProjectList& list, const std::string& path)
{
    // The wait cursor is restored before any message box can appear, so the box never shows it.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const int saved = list.save(path);
    QApplication::restoreOverrideCursor();
    if (saved)
        return true;
    // A too-long path reports the path the list refused. Any other failure reports the target
    // path, or the list's own path when none was given.
    if (list.lastSaveError() == ProjectList::SaveError::PathTooLong)
        ShowMessage(kStrProjectPathTooLong, parent, {QString::fromStdString(list.refusedPath())});
    else
        ShowMessage(kStrProjectNotSaved, parent, {QString::fromStdString(path.empty() ? list.getPath() : path)});
    return false;
}

} // namespace

void SetProjectFileChooser(ProjectFileChooser chooser)
{
    Chooser() = std::move(chooser);
}

bool SaveProjectAs(QWidget* parent, ProjectList& list)
{
    const QString file = ChooseProjectFile(parent, ProjectFileDialog::Save, ProposedName(list));
    if (file.isEmpty())
        return false;
    return WriteProject(parent, list, file.toStdString());
}

bool SaveProject(QWidget* parent, ProjectList& list)
{
    if (list.getPath().empty())
        return SaveProjectAs(parent, list);
    return WriteProject(parent, list, list.getPath());
}

bool RunSavePrompt(QWidget* parent)
{
    CCamlynApp* app = CCamlynApp::instance();
    ProjectList* list = app ? app->projectList() : nullptr;
    // No application, no list or an unmodified list means there is nothing to lose, so the caller
    // goes on without a prompt.
    if (!list || !list->isModified())
        return true;
    switch (RunSavePromptDialog(parent)) {
    case SavePromptAnswer::Save:
        // A failed save or a cancelled Save As dialog also gives false, so the caller stops.
        return SaveProject(parent, *list);
    case SavePromptAnswer::DontSave:
        return true;
    case SavePromptAnswer::Cancel:
        break;
    }
    return false;
}

bool ProjectListMessages::askDropUnreadable(const std::string& path)
{
    // The parent getter is called at each message. Without a getter, the box has no parent.
    return AskYesNo(kStrUnreadableProjectPicture, m_parent ? m_parent() : nullptr, {QString::fromStdString(path)});
}

void ProjectListMessages::tellUnreadable(const std::string& path)
{
    ShowMessage(kStrUnreadablePicture, m_parent ? m_parent() : nullptr, {QString::fromStdString(path)});
}

// ---- commands ----------------------------------------------------------------------------

ProjectCommands::ProjectCommands(CCamlynApp& app, CMainController& controller)
    : m_app(app), m_controller(controller)
{
}

bool ProjectCommands::HandleCommand(int commandId)
{
    ProjectList* list = m_app.projectList();
    // Every project command is consumed even when there is no list. The save results go unused
    // because WriteProject has already reported any failure.
    switch (commandId) {
    case kCmdNew:
        newProject();
        return true;
    case kCmdOpen:
        openProject();
        return true;
    case kCmdSaveProject:
        if (list)
            SaveProject(&m_controller, *list);
        return true;
    case kCmdSaveAs:
    case kCmdSaveProjectAs:
        if (list)
            SaveProjectAs(&m_controller, *list);
        return true;
    case kCmdRemoveAll:
        removeAll();
        return true;
    default:
        return false;
    }
}

void ProjectCommands::installEmptyList()
{
    // The fresh list replaces the current one first, then the open pictures close, and the enables
    // are refreshed last to match.
    m_app.replaceProjectList(m_app.newProjectList());
    if (OpenPictureList* pictures = m_app.openPictures())
        pictures->CloseAll();
    m_controller.UpdateEnables();
}

void ProjectCommands::newProject()
{
    if (!RunSavePrompt(&m_controller))
        return;
    installEmptyList();
}

void ProjectCommands::openProject()
{
    if (!RunSavePrompt(&m_controller))
        return;
    const QString file = ChooseProjectFile(&m_controller, ProjectFileDialog::Open, {});
    if (file.isEmpty())
        return;
    // The pictures close before the file is read, so they stay closed even when the open is
    // refused.
    if (OpenPictureList* pictures = m_app.openPictures())
        pictures->CloseAll();
    // The file is read into a separate new list, so a refused file never touches the current one.
    // Only a return of 1 counts as opened.
    std::unique_ptr<ProjectList> list = m_app.newProjectList();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const bool opened = list->open(file.toStdString()) == 1;
    QApplication::restoreOverrideCursor();
    // A refused file leaves the current project as it was, without a word.
    if (opened) {
        m_app.replaceProjectList(std::move(list));
        m_controller.SetStatusZoom();
    }
    m_controller.UpdateEnables();
}

void ProjectCommands::removeAll()
{
    if (!ConfirmDelete(&m_controller))
        return;
    // The open pictures close with the list: unsaved edits are asked about first.
    if (PictureCommands* pictures = m_controller.pictureCommands(); pictures && !pictures->ConfirmDiscardEdits())
        return;
    if (ProjectList* list = m_app.projectList())
        list->removeAllFromSelected();
    installEmptyList();
}

} // namespace camlyn
