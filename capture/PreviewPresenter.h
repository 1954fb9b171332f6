#pragma once
// What the capture engine needs from the windows that show its video. The engine has no
// widgets; capture/ui implements this with the preview widget, the legacy renderer's native
// window and the full-screen window. All calls come from the UI thread, except that the
// widget renderer's appsink stores frames into Frames() from a streaming thread.

#include "capture/CaptureGeometry.h"
#include "capture/RulerOverlay.h"

#include <cstdint>
#include <functional>

namespace camlyn {

class FrameSlot;

enum class RendererKind {
    Widget,         // appsink frames painted by the preview widget (the "VMR 9" of the graph)
    NativeWindow,   // ximagesink in a native child window (legacy models), no overlay
    None,           // a renderer of the system's choosing, outside our windows
};

enum class AttachFlag { Keep, Attach };

class PreviewPresenter {
public:
    virtual ~PreviewPresenter() = default;

    // The slot the widget renderer fills; lives as long as the presenter.
    virtual FrameSlot& Frames() = 0;
    // The X window id the legacy renderer draws into; 0 when there is none (offscreen).
    virtual std::uintptr_t NativeWindowId() = 0;

    // The renderer in use, the video size the layout works with (aspect-reduced) and the
    // negotiated preview size (used for the full-screen letterbox).
    virtual void SetRenderer(RendererKind kind) = 0;
    virtual void SetVideoSize(FrameSize layoutSize, FrameSize previewSize) = 0;

    // The preview area in the owner window's coordinates. Attach re-parents the preview into
    // the owner window first.
    virtual void SetPreviewRect(VideoRect rect, AttachFlag attach) = 0;
    virtual void ShowPreview(bool visible) = 0;
    // Moves the preview into a window over the whole screen and back.
    virtual void FullScreen(bool on) = 0;
    virtual void ShowFullScreenWindow() = 0;
    // Repaints the preview.
    virtual void Update() = 0;
    // A message box with resource string `stringId` (caption "Solvex Camlyn").
    virtual void ShowMessage(int stringId) = 0;

    // The ruler overlay, drawn by the widget renderer only. CreateOverlay loads the two
    // pictures and tells whether the overlay can be shown; SetOverlay draws the state;
    // the input callback gets the mouse (left down, left drag, right up) in the coordinates
    // of the window that received it, with that window's video rectangle.
    virtual bool CreateOverlay() { return false; }
    virtual void SetOverlay(const OverlayState&) {}
    virtual void SetOverlayInput(std::function<void(int x, int y, VideoRect video)>) {}
};

} // namespace camlyn
