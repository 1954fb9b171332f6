#pragma once
// CPreviewWindows: the windows that show the capture engine's video, as the engine's
// PreviewPresenter. It owns the preview widget (a child of the owner window over the
// preview area; the widget renderer paints into it), the native child window the legacy
// renderer draws into, and, while the preview is full screen, the full-screen window.
// Created by the controller, handed to CCaptureGraph, which owns it. UI thread only.

#include "capture/FrameSlot.h"
#include "capture/PreviewPresenter.h"
#include "capture/ui/PreviewWidget.h"

#include <QtCore/QPointer>
#include <QtCore/QRect>

#include <memory>

class QObject;
class QWidget;

namespace camlyn {


class CPreviewWindows : public PreviewPresenter {
public:
    // `owner` is the window whose preview area the video takes; `controller` receives the
    // double-click message 1329.
    CPreviewWindows(QWidget* owner, QObject* controller);
    ~CPreviewWindows() override;

    FrameSlot& Frames() override { return m_frames; }
    std::uintptr_t NativeWindowId() override;
    void SetRenderer(RendererKind kind) override;
    void SetVideoSize(FrameSize layoutSize, FrameSize previewSize) override;
    void SetPreviewRect(VideoRect rect, AttachFlag attach) override;
    void ShowPreview(bool visible) override;
    void FullScreen(bool on) override;
    void ShowFullScreenWindow() override;
    void Update() override;
    void ShowMessage(int stringId) override;
    bool CreateOverlay() override;
    void SetOverlay(const OverlayState& state) override;
    void SetOverlayInput(std::function<void(int x, int y, VideoRect video)> input) override;

    // The preview window ("_ZORVO_PLAY_WND_"): always there.
    PreviewWidget* PreviewWindow() const { return m_preview; }
    // The full-screen window while the preview is full screen, else null.
    QWidget* FullScreenWindow() const { return m_fullScreen.get(); }
    // The native child of the legacy renderer, null with the widget renderer.
    QWidget* NativeVideoWindow() const { return m_native; }

private:
    void LayOutNativeWindow();

    FrameSlot m_frames;   // outlives the widget that reads it
    QPointer<QWidget> m_owner;
    QPointer<PreviewWidget> m_preview;
    QPointer<QWidget> m_native;
    std::unique_ptr<QWidget> m_fullScreen;
    RendererKind m_kind = RendererKind::Widget;
    FrameSize m_layoutSize{640, 480};
    FrameSize m_previewSize{640, 480};
    VideoRect m_previewRect;
    QRect m_savedScreenRect;
};

} // namespace camlyn
