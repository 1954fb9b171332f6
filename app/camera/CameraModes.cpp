/*
 * Carries out the camera commands and messages that the controller forwards to HandleCommand and
 * HandleMessage. Each step changes the host's CameraModeFlags in place, then asks the host to
 * refresh the view, status field, enables and ruler controls. Acquire toggles the live preview. It
 * first rebuilds the capture graph when no camera is counted, when the device-changed setting is
 * TRUE, or when the engine reports a lost device. Entering full screen hides the owner window and
 * makes a close button that calls back into OnCloseButton. Leaving full screen releases that
 * button through deleteLater. DeviceLost, StopCameraActivity and Suspend wind down recording,
 * series and preview in a fixed order.
 */
#include "app/camera/CameraModes.h"

#include "app/camera/SuspendWatcher.h"
#include "base/Settings.h"
#include "base/ui/Dialogs.h"
#include "base/ui/ResourceLibrary.h"
#include "capture/CameraMessages.h"
#include "capture/CaptureGraph.h"
#include "capture/ui/DevicePropertyDialog.h"
#include "capture/ui/FullScreenCloseButton.h"
#include "capture/ui/PreviewWidget.h"
#include "capture/ui/PreviewWindows.h"

#include <QtCore/QEvent>
#include <QtCore/QFile>
#include <QtGui/QGuiApplication>
#include <QtWidgets/QApplication>
#include <QtWidgets/QWidget>

namespace camlyn {

namespace {

// Matches only the word TRUE, in any case; any other value, empty included, counts as false.
bool IsTrue(const std::string& value) { return QString::fromStdString(value).compare("TRUE", Qt::CaseInsensitive) == 0; }

CPreviewWindows* Windows(CCaptureGraph* engine)
{
    // Null without an engine, and also when the engine's presenter is not a CPreviewWindows, so
    // callers must check the result.
    return engine ? dynamic_cast<CPreviewWindows*>(&engine->Presenter()) : nullptr;
}

QIcon ProgramIcon()
{
    const QString icon128 = QStringLiteral(":/camlyn/icons/128.png");
    // Falls back to the application's icon when the 128-pixel resource is not built in.
    return QFile::exists(icon128) ? QIcon(icon128) : QApplication::windowIcon();
}

} // namespace

void CameraModes::DeleteLater::operator()(QObject* object) const
{
    // The close button calls back from its own event handler: it must outlive that call.
    if (object)
        object->deleteLater();
}

CameraModes::CameraModes(CameraModeHost& host, QObject* parent)
    : QObject(parent), m_host(host), m_suspend(std::make_unique<SuspendWatcher>())
{
    // A system suspend reaches Suspend through this connection.
    connect(m_suspend.get(), &SuspendWatcher::suspending, this, &CameraModes::Suspend);
}

CameraModes::~CameraModes() = default;

bool CameraModes::HandleCommand(int commandId)
{
    // Two ids each map to Acquire and to the property dialog; any other id is left for the caller.
    switch (commandId) {
    case kCmdAcquire:
    case kCmdMyAcquire:
        Acquire();
        return true;
    case kCmdFullScreen:
        EnterFullScreen();
        return true;
    case kCmdWebcamProperty:
    case kCmdToolWebcamProperty:
        ShowWebcamProperty();
        return true;
    default:
        return false;
    }
}

bool CameraModes::HandleMessage(QEvent* event)
{
    // The program's message numbers arrive as QEvent types, hence the cast to int before matching.
    switch (static_cast<int>(event->type())) {
    case kMsgToggleFullScreen:
        ToggleFullScreen();
        return true;
    case kMsgDeviceLost:
        DeviceLost();
        return true;
    case kMsgStopCameraActivity:
        StopCameraActivity();
        return true;
    default:
        return false;
    }
}

void CameraModes::Acquire()
{
    CCaptureGraph* engine = m_host.Engine();
    if (!engine)
        return;
    CameraModeFlags& flags = m_host.Flags();
    // Rebuild case: for example, DeviceLost writes the device-changed setting as TRUE, so the next
    // Acquire after a replug removes the old filters and initialises a fresh preview-only graph.
    if (engine->CameraCount() == 0 || IsTrue(ReadSettingString(kSectionDevice, kKeyDeviceChanged)) ||
        engine->DeviceLost()) {
        engine->RemoveAllFilters();
        if (Failed(engine->Initialise(AttachFlag::Attach, RecordFlag::PreviewOnly))) {
            // On failure, the setting and the lost marker stay as they were, so the next Acquire
            // attempts the rebuild again.
            ShowMessage(kStrCameraCannotStart, m_host.OwnerWindow());
            return;
        }
        WriteSettingString(kSectionDevice, kKeyDeviceChanged, kValueFalse);
        engine->ClearDeviceLost();
    }
    // With the preview running, this call turns it off and gives the area back to the image view.
    if (flags.previewOn) {
        engine->Stop();
        flags.previewOn = false;
        m_host.ShowImageView(true);
        m_host.RedrawPreviewArea();
        m_host.SetStatusZoom();
    } else {
        // The image view is hidden before Run so the preview owns the area; a failed Run shows it
        // again and leaves previewOn false.
        m_host.ShowImageView(false);
        if (Failed(engine->Run())) {
            m_host.ShowImageView(true);
            flags.previewOn = false;
            m_host.SetStatusZoom();
        } else {
            flags.previewOn = true;
            m_host.SetStatusPreviewText();
        }
    }
    m_host.UpdateEnables();
    // While the preview runs, exactly one of Rule and My Rule shows, chosen by rulerOn; without a
    // preview, only Rule shows.
    if (flags.previewOn) {
        m_host.UpdateRulerZoomButtons();
        m_host.ShowControl(kCmdRule, !flags.rulerOn);
        m_host.ShowControl(kCmdMyRule, flags.rulerOn);
    } else {
        m_host.ShowControl(kCmdRule, true);
        m_host.ShowControl(kCmdMyRule, false);
    }
}

void CameraModes::FocusPreview()
{
    if (CPreviewWindows* windows = Windows(m_host.Engine())) {
        windows->PreviewWindow()->setFocus();
        windows->PreviewWindow()->update();
    }
}

// Without an engine nothing happens, not even hiding the owner window.
void CameraModes::EnterFullScreen()
{
    CCaptureGraph* engine = m_host.Engine();
    if (!engine)
        return;
    if (QWidget* owner = m_host.OwnerWindow())
        owner->hide();
    engine->FullScreen(true);
    m_host.Flags().fullScreenOn = true;
    CPreviewWindows* windows = Windows(engine);
    QWidget* fullScreen = windows ? windows->FullScreenWindow() : nullptr;
    if (fullScreen) {
        fullScreen->setWindowIcon(ProgramIcon());
        fullScreen->setWindowTitle(QString::fromUtf8(kMessageCaption));
    }
    // The button stays above the preview's parent, the full-screen window.
    if (!m_closeButton)
        m_closeButton.reset(new FullScreenCloseButton(fullScreen));
    // The callback is set on every entry, including when a button already exists.
    m_closeButton->SetCallback([this](int code) { OnCloseButton(code); });
    m_closeButton->SetBitmaps(FullScreenCloseButton::ResourceBitmap(FullScreenCloseButton::kBitmapNormal),
                              FullScreenCloseButton::ResourceBitmap(FullScreenCloseButton::kBitmapHover),
                              FullScreenCloseButton::ResourceBitmap(FullScreenCloseButton::kBitmapPressed));
    m_closeButton->CreateButtonWindow();
    engine->ShowFullScreenWindow();
    // Escape must reach the full-screen window, also where no window manager hands focus on.
    if (fullScreen)
        fullScreen->activateWindow();
    FocusPreview();
}

void CameraModes::ToggleFullScreen()
{
    if (m_host.Flags().fullScreenOn)
        LeaveFullScreen();
    else
        EnterFullScreen();
}

// Works with neither an engine nor an owner window; the full-screen flag is cleared in any case.
void CameraModes::LeaveFullScreen()
{
    // The deleter calls deleteLater, so a close click being handled inside the button finishes
    // before the button goes.
    m_closeButton.reset();
    CCaptureGraph* engine = m_host.Engine();
    if (engine) {
        engine->FullScreen(false);
        engine->UpdatePreviewWindow();
    }
    m_host.Flags().fullScreenOn = false;
    if (QWidget* owner = m_host.OwnerWindow()) {
        owner->show();
        owner->activateWindow();
        owner->setFocus();
        owner->update();
    }
    if (engine)
        FocusPreview();
}

void CameraModes::OnCloseButton(int code)
{
    // Other button codes, and a click arriving after full screen has already ended, are ignored.
    if (code == FullScreenCloseButton::kCodeClose && m_host.Flags().fullScreenOn)
        LeaveFullScreen();
}

void CameraModes::DeviceLost()
{
    CameraModeFlags& flags = m_host.Flags();
    CCaptureGraph* engine = m_host.Engine();
    // Taken before the host stops the recording, because the message choice below still needs it
    // if that call clears recordingOn.
    const bool wasRecording = flags.recordingOn;
    // Called in every case, because a save worker may exist even when no series runs.
    m_host.StopSeriesWorker();
    if (engine) {
        // The recording is finished first: stopping the preview under it would cut its file.
        if (flags.recordingOn)
            m_host.StopRecordingOfLostCamera();
        // The preview stops only after the recording has ended; then the camera filter is removed
        // from the graph.
        if (flags.previewOn)
            engine->Stop();
        engine->RemoveCameraFilter();
    }
    if (flags.fullScreenOn)
        LeaveFullScreen();
    if (engine)
        engine->Presenter().ShowPreview(false);
    m_host.KillRecordingTimer();
    m_host.ShowImageView(true);
    // Marks the device as changed, which makes the next Acquire rebuild the graph.
    WriteSettingString(kSectionDevice, kKeyDeviceChanged, kValueTrue);
    // A message appears only if something was running; a loss while idle changes the state
    // silently.
    if (flags.previewOn || flags.recordingOn || wasRecording) {
        flags.previewOn = false;
        flags.recordingOn = false;
        // A recording says where its file was saved. Otherwise the camera's own failure has
        // its message; any other part is named, so that the user (or support) can tell a
        // broken decoder from an unplugged camera.
        if (wasRecording && m_host.ReportLostRecording())
            ;
        else if (engine && !engine->FailedElement().empty())
            ShowMessage(kStrPipelineFailed, m_host.OwnerWindow(),
                        {QString::fromStdString(engine->FailedElement()),
                         QString::fromStdString(engine->FailureText())});
        else
            ShowMessage(kStrCameraCannotStart, m_host.OwnerWindow());
    }
    // Reselects the stored camera by vid and pid, compared case-insensitively; for example, a
    // stored abcd matches a device listing ABCD.
    if (engine) {
        const QString vid = QString::fromStdString(ReadSettingString(kSectionDevice, kKeySelectedVid));
        const QString pid = QString::fromStdString(ReadSettingString(kSectionDevice, kKeySelectedPid));
        CaptureDevices& cameras = engine->Devices();
        for (int i = 0; i < cameras.Count(); ++i) {
            if (vid.compare(QString::fromStdString(cameras.At(i).vid), Qt::CaseInsensitive) == 0 &&
                pid.compare(QString::fromStdString(cameras.At(i).pid), Qt::CaseInsensitive) == 0)
                cameras.SelectCamera();
        }
    }
    // The status field, enables and preview area are refreshed last, once every flag is final.
    m_host.SetStatusZoom();
    m_host.UpdateEnables();
    m_host.RedrawPreviewArea();
}

void CameraModes::StopCameraActivity()
{
    const CameraModeFlags& flags = m_host.Flags();
    // Does nothing while neither the preview nor a recording runs.
    if (!flags.previewOn && !flags.recordingOn)
        return;
    if (flags.recordingOn)
        m_host.EndRecording();
    // A running series is ended through the host's toggle; otherwise Acquire is called, which
    // toggles the preview.
    if (flags.seriesOn)
        m_host.ToggleSeries();
    else
        Acquire();
}

// Full screen is left first, so the owner window is shown again before the activity stops.
void CameraModes::Suspend()
{
    const CameraModeFlags& flags = m_host.Flags();
    if (flags.fullScreenOn)
        LeaveFullScreen();
    // Unfiltered: a suspend within 3 s of the start must still finish the file.
    if (flags.recordingOn)
        m_host.EndRecording();
    if (flags.seriesOn)
        m_host.ToggleSeries();
    // Acquire toggles, so it is called only while the preview runs, which turns the preview off.
    if (flags.previewOn)
        Acquire();
    // The slide show is closed whether or not any camera activity ran.
    m_host.CloseSlideShow();
}

// Returns whatever the property dialog function returns; 0 only when there is no engine.
int CameraModes::ShowWebcamProperty()
{
    CCaptureGraph* engine = m_host.Engine();
    if (!engine)
        return 0;
    return ShowDevicePropertyDialog(*engine, m_host.OwnerWindow());
}

} // namespace camlyn
