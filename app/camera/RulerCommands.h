#pragma once
// The ruler commands: "Rule"/"My Rule" lay the live ruler over the preview and take it away;
// while it is shown with the preview on, "Zoom In" and "Zoom Out" step between its two
// pictures. Owned by the main controller; UI thread only.

#include "app/camera/CameraModeHost.h"
#include "app/camera/VideoRecorder.h"

namespace camlyn {

class RulerCommands {
public:
    RulerCommands(CameraModeHost& host, RecordingHost& controls) : m_host(host), m_controls(controls) {}

    // Commands 33823/33824 always, 33796/33797 while the preview and the ruler are on.
    bool HandleCommand(int commandId);
    // Only with an engine whose renderer can show the ruler.
    void Toggle();
    // Shows the picture `delta` steps on; a step beyond the two pictures is refused.
    void Step(int delta);
    // "Zoom In" while the preview is large and the first picture shows, "Zoom Out" while the
    // second does; both off without the ruler.
    void UpdateZoomButtons();
    int CurrentStep() const { return m_step; }

private:
    CameraModeHost& m_host;
    RecordingHost& m_controls;
    int m_step = 0;
};

} // namespace camlyn
