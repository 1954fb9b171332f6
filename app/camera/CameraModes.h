#pragma once
// CameraModes: the camera commands that need no picture. Acquire (toggle the live preview,
// rebuilding the graph after a camera change or loss), full screen (enter, toggle, leave,
// and its close button), the device-lost handling, the stop-camera-activity request, the
// reaction to a system suspend, and the camera's property dialog.
// Owned by the main controller, which forwards its commands and messages; UI thread only.

#include "app/camera/CameraModeHost.h"
#include "app/controller/CommandIds.h"

#include <QtCore/QObject>

#include <memory>

class QEvent;

namespace camlyn {

class FullScreenCloseButton;
class SuspendWatcher;

class CameraModes : public QObject {
    Q_OBJECT
public:
    // Listens for logind's PrepareForSleep on the system bus (silently nothing without one).
    explicit CameraModes(CameraModeHost& host, QObject* parent = nullptr);
    ~CameraModes() override;

    // Commands 33803/33820, 33809, 33810/40006: true when the id is one of them.
    bool HandleCommand(int commandId);
    // Messages 1329, 1330 and 1333: true when the event is one of them.
    bool HandleMessage(QEvent* event);

    void Acquire();
    void EnterFullScreen();
    void ToggleFullScreen();
    void LeaveFullScreen();
    void OnCloseButton(int code);
    void DeviceLost();
    void StopCameraActivity();
    void Suspend();
    // The camera's property dialog; 1 when shown, kHrFail without a camera, 0 without engine.
    int ShowWebcamProperty();

    // The close button while the preview is full screen, else null.
    FullScreenCloseButton* CloseButton() const { return m_closeButton.get(); }
    SuspendWatcher* Watcher() const { return m_suspend.get(); }

private:
    struct DeleteLater {
        void operator()(QObject* object) const;
    };

    void FocusPreview();

    CameraModeHost& m_host;
    std::unique_ptr<FullScreenCloseButton, DeleteLater> m_closeButton;
    std::unique_ptr<SuspendWatcher> m_suspend;
};

} // namespace camlyn
