#pragma once
// The picture commands of the main window: undo, redo, rotate, resize, crop, the colour
// dialogs, copy, paste, export, the zoom of the image view's menu, the Undo/Redo enables
// and the close check for unsaved edits. It is also where the open pictures report to the
// program (out of memory, failed and finished saves, another picture on show). Created and
// owned by the main controller, which only dispatches to it; UI thread only.

#include "app/controller/ControllerTables.h"
#include "viewer/history/OpenPictureList.h"

#include <functional>

class QWidget;

namespace camlyn {

class CCamlynApp;
class CCamlynImageView;

// What the commands need from the main window.
struct PictureCommandHooks {
    std::function<void()> updateEnables;
    std::function<void(int percent)> setZoomPercent;
    std::function<void(const char* control, bool enabled)> enableControl;
    std::function<void(int command)> zoom; // kCmdZoomIn / kCmdZoomOut
};

class PictureCommands : private OpenPictureListener {
public:
    PictureCommands(CCamlynApp& app, CCamlynImageView* view, QWidget* window, PictureCommandHooks hooks);
    ~PictureCommands() override;
    PictureCommands(const PictureCommands&) = delete;
    PictureCommands& operator=(const PictureCommands&) = delete;

    // True when the command is a picture command (it has then been carried out).
    bool HandleCommand(int id);
    // Undo and Redo follow the shown picture's history in the picture and thumbnail
    // columns and are off in every other.
    void UpdateUndoRedo(EnableColumn column);
    // Before the window closes or the open pictures are discarded: with unsaved edits,
    // message 31035 (Yes saves them all, No discards, Cancel stays). False: stay.
    bool ConfirmDiscardEdits();

private:
    OpenPictureList* pictures() const;
    OpenPicture* shown() const;
    void edit(const std::function<bool(OpenPicture&)>& action);
    void finishEdit();
    void colourDialog(int id);
    void installShortcuts();

    void OutOfMemory() override;
    void SaveFailed(const std::string& path) override;
    void PictureSaved(const std::string& path, const CDibImage& picture) override;
    void ShownChanged() override;

    CCamlynApp& m_app;
    CCamlynImageView* m_view;
    QWidget* m_window;
    PictureCommandHooks m_hooks;
};

} // namespace camlyn
