#pragma once
// CMainController: the skinned main window the user works in. It lays out the skin's
// controls, hosts the picture area, the live preview and the storyboard strip, routes every
// button and menu command, keeps the mode flags and the enable table, runs the strip-repeat
// timer, feeds the status field (StatusField) and keeps the daily numbering of pictures
// and videos.
// Created and owned by the application object; UI thread only.

#include "app/StatusField.h"
#include "app/camera/CameraModeHost.h"
#include "app/camera/PictureCapture.h"
#include "app/controller/ControllerLogic.h"
#include "app/controller/ControllerTables.h"
#include "skin/ui/SkinnedWindow.h"

#include <memory>

namespace camlyn {

class CCamlynApp;
class CameraModes;
class CCamlynImageView;
class PictureCommands;
class ProjectCommands;
class SkinDescription;
class StoryboardCommands;

class CMainController : public CSkinnedWindow, public CameraModeHost, public PictureCaptureHost {
    Q_OBJECT
public:
    explicit CMainController(CCamlynApp& app);
    ~CMainController() override;

    // Builds the skinned window from the description "Camlyn"; false when the skin lacks it.
    bool create(std::shared_ptr<const SkinDescription> skin);
    // Moves the window to its rectangle and places the storyboard strip.
    void placeStoryboard();

    // The enable update after every mode change.
    void UpdateEnables() override;
    // Progress of a long operation by its remaining step count.
    void ReportProgress(int remaining) override;

    DailyCounters& counters() { return m_counters; }
    CameraModeFlags& flags() { return m_flags; }
    CameraModes* cameraModes() const { return m_cameraModes.get(); }
    PictureCapture* pictureCapture() const { return m_capture.get(); }
    bool isMaximised() const { return m_maximised; }
    int zoomPercent() const { return m_zoomPercent; }
    StoryboardCommands* storyboard() const { return m_storyboard.get(); }
    CCamlynImageView* imageArea() const { return m_imageArea; }
    PictureCommands* pictureCommands() const { return m_pictureCommands.get(); }
    // The status shows `percent` as the zoom (after a resize).
    void setZoomPercent(int percent);

    enum class StatusMode { Zoom, Preview, Recording, Progress };
    void setStatus(StatusMode mode, int percent = 0);
    QString statusText() const;

    // Close check asked before the window closes: false refuses the close.
    bool closeCheck();

    // What the camera modes need from the window.
    CameraModeFlags& Flags() override { return m_flags; }
    CCaptureGraph* Engine() override { return m_engine.get(); }
    QWidget* OwnerWindow() override { return this; }
    void ShowImageView(bool visible) override;
    void RedrawPreviewArea() override;
    void SetStatusZoom() override { setStatus(StatusMode::Zoom); }
    void SetStatusPreviewText() override { setStatus(StatusMode::Preview); }
    void ShowControl(int commandId, bool visible) override;
    void UpdateRulerZoomButtons() override;
    void StopSeriesWorker() override;
    void ToggleSeries() override;
    void ToggleVideo() override;
    void StopRecordingOfLostCamera() override;
    void KillRecordingTimer() override;
    void CloseSlideShow() override;

    // What still and series capture need from the window.
    std::vector<uint8_t> GrabFrame() override;
    void PictureSaved(const std::string& path, const CDibImage* picture) override;

public slots:
    // Another copy of the program asked for this window.
    void bringToFront();

    // Every button and menu command arrives here.
    void onSkinCommand(int commandId) override;

protected:
    bool event(QEvent* event) override;
    void timerEvent(QTimerEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void setMaximised(bool maximised);
    void layoutChildren();
    QRect storyboardRect() const;
    void zoom(int command);
    void updateZoomButtons();
    void popupAtControl(int menuId, const char* control, bool toolPlacement = false);
    bool captionHit(QPoint pos, bool forDoubleClick) const;
    void setControlVisible(const char* name, bool visible);
    void setControlEnabled(const char* name, bool enabled);
    void createEngine();
    void stopPreview();
    void placePreview();

    CCamlynApp& m_app;
    std::shared_ptr<const SkinDescription> m_skin;
    DailyCounters m_counters;
    CameraModeFlags m_flags;
    StatusField m_status;
    std::unique_ptr<CCaptureGraph> m_engine;
    std::unique_ptr<CameraModes> m_cameraModes;
    std::unique_ptr<PictureCapture> m_capture;
    CCamlynImageView* m_imageArea = nullptr;
    std::unique_ptr<PictureCommands> m_pictureCommands;
    std::unique_ptr<ProjectCommands> m_projectCommands;
    std::unique_ptr<StoryboardCommands> m_storyboard;
    QRect m_windowRect;
    int m_zoomPercent = 100;
    int m_stripTimer = 0;
    bool m_maximised = false;
    bool m_closing = false;
    bool m_closeStepsDone = false;
    QPoint m_dragOffset;
    bool m_dragging = false;
};

} // namespace camlyn
