#pragma once
// The live ruler's state: which of the two pictures, where its centre lies (normalised to
// the video, 0...1), whether it is drawn and whether the mouse moves it. The picture always
// spans one whole video width and height, centred on (x, y). Only on screen: it is never
// written into the stream. UI thread only.

#include "capture/CaptureGeometry.h"
#include "capture/CaptureResult.h"

namespace camlyn {

struct OverlayState {
    int picture = 0;        // 0: bitmap 164, 1: bitmap 165
    float x = 0.5f;
    float y = 0.5f;
    bool visible = false;
    friend bool operator==(const OverlayState&, const OverlayState&) = default;
};

class RulerOverlay {
public:
    // A move smaller than this (in both directions) is not worth a redraw.
    static constexpr float kMoveThreshold = 0.01f;

    // Made when the renderer can mix it (the widget renderer with the ruler pictures).
    void Create() { m_created = true; }
    // Forgets the pictures; the position goes back to the centre.
    void Release();
    bool Available() const { return m_created; }

    // kHrFail unless the overlay exists and the index is 0 or 1.
    HResult SelectPicture(int index);
    // Sets visible and tracking and re-centres the overlay.
    void Show(bool visible);
    HResult Move(float x, float y);
    // Mouse input at (mx, my) in the coordinates of the window that shows `video`: moves the
    // centre there, clamped to the video. True when the overlay moved.
    bool MouseAt(int mx, int my, VideoRect video);

    const OverlayState& State() const { return m_state; }
    bool Tracking() const { return m_tracking; }

private:
    OverlayState m_state;
    bool m_tracking = false;
    bool m_created = false;
};

} // namespace camlyn
