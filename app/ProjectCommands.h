#pragma once
// The project commands of the main window: New, Open, Save, Save As and Remove all, the
// save prompt asked before a changed project is left, and the picture list's message boxes.
// Owned by the main controller; UI thread only.

#include "project/list/ProjectList.h"

#include <QtCore/QString>

#include <functional>
#include <string>

class QWidget;

namespace camlyn {

class CCamlynApp;
class CMainController;
struct CalendarDate;

// The save prompt (dialog 152), only when the current list is modified. True: go on (saved,
// or not to be saved); false: the user cancelled or the save failed, so stop.
bool RunSavePrompt(QWidget* parent);

// Picks a project file: a save dialog (overwrite prompt, proposed name) or an open dialog.
// Empty when cancelled. Tests replace the dialog with SetProjectFileChooser.
enum class ProjectFileDialog { Open, Save };
using ProjectFileChooser = std::function<QString(QWidget* parent, ProjectFileDialog kind, const QString& proposed)>;
void SetProjectFileChooser(ProjectFileChooser chooser);

// Writes the list to its own file, or through Save As when it has none; a failure is
// reported to the user. False when cancelled or failed.
bool SaveProject(QWidget* parent, ProjectList& list);
bool SaveProjectAs(QWidget* parent, ProjectList& list);

// Messages 31025 (Yes/No) and 31026 for pictures the loader could not read.
class ProjectListMessages : public ProjectListPrompter {
public:
    explicit ProjectListMessages(std::function<QWidget*()> parent) : m_parent(std::move(parent)) {}
    bool askDropUnreadable(const std::string& path) override;
    void tellUnreadable(const std::string& path) override;

private:
    std::function<QWidget*()> m_parent;
};

class ProjectCommands {
public:
    ProjectCommands(CCamlynApp& app, CMainController& controller);

    // New 33780, Open 33781, Save 40012, Save As 33783/32781, Remove all 33817; false for
    // other commands.
    bool HandleCommand(int commandId);

    void newProject();
    void openProject();
    void removeAll();

private:
    void installEmptyList();

    CCamlynApp& m_app;
    CMainController& m_controller;
};

} // namespace camlyn
