#pragma once
// The main window's side of the storyboard: it makes the strip, answers what the strip asks
// of the window (scroll buttons, camera stop, the image view, the delete confirmation) and
// runs the window's storyboard commands: Import, Remove, Next and Previous Image and the
// held-arrow repeat. Owned by the main controller; UI thread only.

#include "project/ui/StoryboardHost.h"

#include <string>

class QKeyEvent;
class QDropEvent;
class QRect;

namespace camlyn {

class CCamlynApp;
class CCamlynProjectView;
class CMainController;
class ProjectList;

class StoryboardCommands : public StoryboardHost {
public:
    StoryboardCommands(CMainController& controller, CCamlynApp& app);
    ~StoryboardCommands() override;

    // Makes the strip over `rect` and shows the application's list in it.
    void place(const QRect& rect);
    CCamlynProjectView* view() const { return m_view; }
    void setList(ProjectList* list);

    // 33785, 33799, 33800, 33801; false for other ids.
    bool handleCommand(int commandId);
    // Timer 100: while an arrow button is held under the pointer, the strip moves on.
    void repeatHeldArrow();
    bool handleKey(QKeyEvent* event);
    void dropFiles(QDropEvent* event);
    const std::string& shownPath() const { return m_shownPath; }

    // StoryboardHost
    void setScrollButtons(bool previousEnabled, bool nextEnabled) override;
    void stopCameraActivity() override;
    bool showPicture(const std::string& path) override;
    void closeAllPictures() override;
    void closePicture(const std::string& path) override;
    void loadingEnded() override;
    bool confirmDelete() override;

private:
    void import();
    void scroll(bool forward);
    bool held(const char* control) const;

    CMainController& m_controller;
    CCamlynApp& m_app;
    CCamlynProjectView* m_view = nullptr;   // a child of the controller
    std::string m_shownPath;
};

} // namespace camlyn
