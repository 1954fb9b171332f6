#pragma once
// What the storyboard strip needs from the window around it: the scroll buttons, the stop
// of camera activity before a picture is picked, the image view and the enable update.
// Implemented by the main controller; UI thread only.

#include <string>

namespace camlyn {

class StoryboardHost {
public:
    virtual ~StoryboardHost() = default;
    // "Previous Image" and "Next Image".
    virtual void setScrollButtons(bool previousEnabled, bool nextEnabled) = 0;
    // A click on the strip stops what the camera does (preview, series), as message 1333.
    virtual void stopCameraActivity() = 0;
    // Shows the picture in the image view; false when it cannot be opened.
    virtual bool showPicture(const std::string& path) = 0;
    // The strip became empty, or a picture left it: nothing of it may stay on show.
    virtual void closeAllPictures() = 0;
    virtual void closePicture(const std::string& path) = 0;
    // The thumbnail loader ended: buttons follow the new state.
    virtual void loadingEnded() = 0;
    // The delete confirmation (unless switched off); true when the delete goes on.
    virtual bool confirmDelete() = 0;
};

} // namespace camlyn
