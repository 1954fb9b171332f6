#pragma once
// What the camera modes need from the main controller. CMainController implements it; the
// camera modes never see the controller otherwise. Every call is made on the UI thread.

class QWidget;

namespace camlyn {

class CCaptureGraph;

// The controller's camera flags; the camera modes read and change them in place.
struct CameraModeFlags {
    bool previewOn = false;
    bool recordingOn = false;
    bool seriesOn = false;
    bool fullScreenOn = false;
    bool rulerOn = false;
    bool captureReady = true;
};

class CameraModeHost {
public:
    virtual ~CameraModeHost() = default;

    virtual CameraModeFlags& Flags() = 0;
    // The capture engine; null when it could not be created or was released at close.
    virtual CCaptureGraph* Engine() = 0;
    // The controller window: hidden while the preview is full screen, owner of message boxes.
    virtual QWidget* OwnerWindow() = 0;

    // The image view shares the preview area: shown whenever the preview is not.
    virtual void ShowImageView(bool visible) = 0;
    // Repaints the preview area of the controller window.
    virtual void RedrawPreviewArea() = 0;
    // Status field modes: the zoom percentage, or the preview text (string 31066).
    virtual void SetStatusZoom() = 0;
    virtual void SetStatusPreviewText() = 0;
    // The enable update of the button table.
    virtual void UpdateEnables() = 0;
    // Shows or hides the skin control of a command ("Rule" 33823, "My Rule" 33824).
    virtual void ShowControl(int commandId, bool visible) = 0;
    // The ruler's zoom buttons ("Zoom In", "Zoom Out") for the current ruler state.
    virtual void UpdateRulerZoomButtons() = 0;

    // Camera activity owned by other features. Each is only called when its flag says the
    // activity runs (or, for StopSeriesWorker, whenever a worker may exist).
    virtual void StopSeriesWorker() = 0;        // tell the series save worker to stop
    virtual void ToggleSeries() = 0;            // the MultiCapture command
    virtual void ToggleVideo() = 0;             // the Video command, with its press filter
    virtual void StopRecordingOfLostCamera() = 0;   // engine stops recording, preview redrawn
    virtual void KillRecordingTimer() = 0;      // timer 105
    // Ends a running recording unfiltered, its file finished (stop request, suspend).
    virtual void EndRecording() { ToggleVideo(); }
    // Says where the recording of a lost camera was saved; false when this host has no such
    // message (the camera-lost message is shown instead).
    virtual bool ReportLostRecording() { return false; }
    // Closes the slide-show window when one exists (WM_CLOSE, then a 2000 ms pause).
    virtual void CloseSlideShow() = 0;
};

} // namespace camlyn
