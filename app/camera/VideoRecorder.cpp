/*
 * Drives one recording at a time through the host's engine. Toggle filters presses; Start opens a
 * numbered file and starts the engine and a one-second timer; Finish, shared by every stop path,
 * clears the flag, stops the engine and timer and restores the status line. The clock and
 * free-space measure are injectable members, while the first-press and microphone-notice flags are
 * file statics shared by all instances.
 */
#include "app/camera/VideoRecorder.h"

#include "app/controller/CommandIds.h"
#include "app/controller/ControllerLogic.h"
#include "base/Settings.h"
#include "base/SystemInfo.h"
#include "base/ui/Dialogs.h"
#include "capture/CameraMessages.h"
#include "capture/CaptureFolders.h"
#include "capture/CaptureGraph.h"
#include "capture/RecordingProfile.h"

#include <QtCore/QElapsedTimer>
#include <QtCore/QEvent>
#include <QtCore/QFileInfo>
#include <QtCore/QTimerEvent>

namespace camlyn {

namespace {

constexpr int kTimerPeriodMs = 1000;
constexpr int kStrNoMicrophone = 31073;
constexpr int kStrDiskAlmostFull = 31130;
constexpr int kStrVideoNotWritten = 31132;

// Process-wide, as the run's first press is.
bool g_firstPress = true;
// Set once the no-microphone notice has shown, so it appears once per run until ResetFirstPress.
bool g_toldNoMicrophone = false;

qint64 SteadyMs()
{
    // The clock starts on its first call, so times count from the first press of the run.
    static QElapsedTimer clock = [] {
        QElapsedTimer t;
        t.start();
        return t;
    }();
    return clock.elapsed();
}

} // namespace

VideoRecorder::VideoRecorder(CameraModeHost& host, RecordingHost& recording, QObject* parent)
    : QObject(parent), m_host(host), m_recording(recording), m_clock(SteadyMs), m_freeDisk(GetFreeDiskKB)
{
}

VideoRecorder::~VideoRecorder() = default;

void VideoRecorder::ResetFirstPress()
{
    g_firstPress = true;
    g_toldNoMicrophone = false;
}

bool VideoRecorder::HandleCommand(int commandId)
{
    if (commandId != kCmdVideo && commandId != kCmdMyVideo)
        return false;
    Toggle();
    return true;
}

bool VideoRecorder::HandleMessage(QEvent* event)
{
    if (static_cast<int>(event->type()) != kMsgRecordingFailed)
        return false;
    // The message is always consumed, but the stop and the box happen only while recording.
    if (m_host.Flags().recordingOn) {
        Finish();
        ShowMessage(kStrVideoNotWritten, m_host.OwnerWindow(), {m_file});
    }
    return true;
}

void VideoRecorder::Toggle()
{
    const qint64 now = m_clock();
    if (g_firstPress) {
        g_firstPress = false;
    } else {
        // m_lastPress moves on every press, filtered ones included: after a first press at 0,
        // presses at 2000 and 4000 ms are both filtered.
        const qint64 since = now - m_lastPress;
        m_lastPress = now;
        if (since >= 1 && since < kMinimumMs)
            return;
    }
    m_lastPress = now;
    CCaptureGraph* engine = m_host.Engine();
    if (!engine)
        return;
    if (m_host.Flags().recordingOn) {
        // A recording started at 10000 ms ignores stops up to 13000 ms; m_recordStart is taken
        // after the engine started, so startup time does not count.
        if (now - m_recordStart <= kMinimumMs)
            return;
        Finish();
        m_recording.OpenFolder(m_folder);
    } else {
        Start();
    }
    AfterToggle();
}

void VideoRecorder::AfterToggle()
{
    const bool idle = !m_host.Flags().recordingOn;
    for (int id : {kCmdAcquire, kCmdMyAcquire, kCmdRule, kCmdMyRule})
        m_recording.EnableControl(id, idle);
    m_host.UpdateEnables();
}

QString VideoRecorder::NextFile()
{
    // An earlier video of the same number (after a number reset) is never overwritten.
    DailyCounters& counters = m_recording.Counters();
    const CalendarDate& date = counters.startDate();
    for (;;) {
        // If Video-4 with the start date exists, takeVideoNumber moves to 5 and the name is tried
        // again.
        const QString name = QString::asprintf("/Video-%d_%04d-%02d-%02d.wmv", counters.videoNumber(),
                                               date.year, date.month, date.day);
        if (!QFileInfo::exists(m_folder + name))
            return m_folder + name;
        counters.takeVideoNumber();
    }
}

void VideoRecorder::Start()
{
    CCaptureGraph* engine = m_host.Engine();
    CameraModeFlags& flags = m_host.Flags();
    // Most microscopes have no microphone: their videos are recorded without sound.
    if (engine->NoAudio() && !g_toldNoMicrophone) {
        g_toldNoMicrophone = true;
        ShowMessage(kStrNoMicrophone, m_host.OwnerWindow());
    }
    flags.recordingOn = true;
    m_recording.SetRecordSeconds(0);
    m_recording.SetStatusRecording();
    m_timer = startTimer(kTimerPeriodMs);

    m_folder = QString::fromStdString(VideoFolder());
    m_file = NextFile();
    const FrameSize size = RecordSizeForRow(ReadSettingInt(kSectionDevice, "Video Record Resolution", 5));
    const int rate = RecordFramesPerSecond(ReadSettingInt(kSectionDevice, "Video Record FPS", 0));
    const int quality = ReadSettingInt(kSectionDevice, "Video Record Quality", 2);
    const bool started = engine->StartRecording(m_file.toStdString(), size.width, size.height, rate, quality);
    m_recordStart = m_clock();
    m_host.RedrawPreviewArea();
    if (!started) {
        // Nothing is written: no flag, no timer, no number.
        flags.recordingOn = false;
        killTimer(m_timer);
        m_timer = 0;
        m_recording.SetRecordSeconds(0);
        flags.previewOn ? m_host.SetStatusPreviewText() : m_host.SetStatusZoom();
        ShowMessage(kStrVideoNotWritten, m_host.OwnerWindow(), {m_file});
        return;
    }
    // Only a started recording uses up its number, so a failed start leaves the same name for the
    // next try.
    m_recording.Counters().takeVideoNumber();
    if (flags.rulerOn)
        m_recording.HideRuler();
}

void VideoRecorder::Finish()
{
    CameraModeFlags& flags = m_host.Flags();
    flags.recordingOn = false;
    m_host.SetStatusZoom();
    if (CCaptureGraph* engine = m_host.Engine())
        engine->StopRecording();
    m_host.RedrawPreviewArea();
    // The guard keeps killTimer from being called with id 0.
    if (m_timer)
        killTimer(m_timer);
    m_timer = 0;
    m_recording.SetRecordSeconds(0);
    flags.previewOn ? m_host.SetStatusPreviewText() : m_host.SetStatusZoom();
}

bool VideoRecorder::End()
{
    if (!m_host.Flags().recordingOn)
        return false;
    Finish();
    AfterToggle();
    return true;
}

bool VideoRecorder::EndAfterCameraLoss()
{
    if (!m_host.Flags().recordingOn)
        return false;
    Finish();
    // Unlike End, the controls are not re-enabled here.
    ShowMessage(kStrRecordingCameraLost, m_host.OwnerWindow(), {m_file});
    return true;
}

void VideoRecorder::Tick()
{
    if (!m_host.Flags().recordingOn)
        return;
    const int freeKiB = m_freeDisk(m_folder.toStdString());
    // -1 (unknown) skips the check; kLowDiskKiB is 100 MiB, so 90000 KiB free ends the recording.
    if (freeKiB >= 0 && freeKiB < kLowDiskKiB) {
        Finish();
        AfterToggle();
        m_recording.OpenFolder(m_folder);
        ShowMessage(kStrDiskAlmostFull, m_host.OwnerWindow(), {m_file});
        return;
    }
    m_recording.SetStatusRecording();
}

void VideoRecorder::timerEvent(QTimerEvent* event)
{
    // Only the recording timer reaches Tick; other ids go to QObject.
    if (event->timerId() == m_timer)
        Tick();
    else
        QObject::timerEvent(event);
}

} // namespace camlyn
