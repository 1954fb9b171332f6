#pragma once
// CCamlynApp: the application object. It runs the start-up in its fixed order, owns the
// picture list and the open-pictures list for the whole run, holds the main controller, and
// shuts everything down in order. One instance, created by main() on the UI thread.

#include <memory>

#include <QtCore/QObject>

namespace camlyn {

class CMainController;
class KeepAwake;
class OpenPictureList;
class ProjectList;
class ProjectListMessages;
class ProjectListObserver;
class SingleInstance;
class SkinDescription;

class CCamlynApp : public QObject {
    Q_OBJECT
public:
    CCamlynApp();
    ~CCamlynApp() override;

    static CCamlynApp* instance();

    // The start-up; false ends the process (any message was already shown).
    bool InitInstance();
    // The shutdown after the event loop ended; returns the exit code.
    int ExitInstance();

    CMainController* controller() const { return m_controller.get(); }
    ProjectList* projectList() const { return m_projectList.get(); }
    OpenPictureList* openPictures() const { return m_openPictures.get(); }
    // New, Open and Remove all replace the list.
    void replaceProjectList(std::unique_ptr<ProjectList> list);
    // An empty list wired to the program: results of its loader come back to the UI thread
    // by queued calls, its messages are message boxes, and it knows the open pictures and
    // the observer of the lists.
    std::unique_ptr<ProjectList> newProjectList();
    // Who hears about the lists' changes (the storyboard, or the project commands until
    // there is one); set on the current list and every new one.
    void setListObserver(ProjectListObserver* observer);

signals:
    // A new list was installed; the old one is destroyed only after this returns, so a view
    // can switch over while both exist.
    void projectListReplaced(ProjectList* list);

private:
    bool createView();

    std::unique_ptr<KeepAwake> m_keepAwake;
    std::unique_ptr<SingleInstance> m_instance;
    std::unique_ptr<OpenPictureList> m_openPictures;
    std::unique_ptr<ProjectListMessages> m_listMessages;
    ProjectListObserver* m_listObserver = nullptr;
    std::unique_ptr<ProjectList> m_projectList;
    std::shared_ptr<const SkinDescription> m_skin;
    std::unique_ptr<CMainController> m_controller;
};

} // namespace camlyn
