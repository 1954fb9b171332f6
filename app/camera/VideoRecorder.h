#pragma once
// The Video command: starts and stops a recording of the live picture (with sound when a
// microphone exists) into the video folder, counts the time on the status line (timer 105)
// and watches the free disk space. Owned by the main controller; UI thread only.

#include "app/camera/CameraModeHost.h"

#include <QtCore/QObject>
#include <QtCore/QString>

#include <functional>
#include <string>

class QEvent;

namespace camlyn {

class DailyCounters;

// What the recording needs from the controller beyond the camera modes' host.
class RecordingHost {
public:
    virtual ~RecordingHost() = default;
    // The running video number and the start date of the file names.
    virtual DailyCounters& Counters() = 0;
    // Status = recording time: shows the seconds counted so far, then counts one more.
    virtual void SetStatusRecording() = 0;
    virtual void SetRecordSeconds(int seconds) = 0;
    virtual void EnableControl(int commandId, bool enabled) = 0;
    // Switches the ruler off when it is on.
    virtual void HideRuler() = 0;
    // Shows the folder in the desktop's file manager.
    virtual void OpenFolder(const QString& folder) = 0;
};

class VideoRecorder : public QObject {
public:
    // Free space below this (KiB) ends a recording.
    static constexpr int kLowDiskKiB = 102400;
    // A stop pressed within this time of the start is ignored; so is any press within it
    // of the previous press.
    static constexpr qint64 kMinimumMs = 3000;

    VideoRecorder(CameraModeHost& host, RecordingHost& recording, QObject* parent = nullptr);
    ~VideoRecorder() override;

    // For tests: a millisecond clock and the free-space measure (KiB, -1 unknown).
    void SetClock(std::function<qint64()> clock) { m_clock = std::move(clock); }
    void SetFreeDisk(std::function<int(const std::string&)> freeDisk) { m_freeDisk = std::move(freeDisk); }
    // Forgets the first press of the process (each test starts as a fresh run).
    static void ResetFirstPress();

    // Commands 33811 and 33819; message 1356 (the file cannot be written).
    bool HandleCommand(int commandId);
    bool HandleMessage(QEvent* event);

    // The Video command with its press filter and 3 s rule.
    void Toggle();
    // Ends a running recording now, unfiltered (minimise, close, suspend, stop request); the
    // file is finished. The folder is not opened. False when none ran.
    bool End();
    // After the camera was lost: ends the recording and says where it was saved (31131).
    bool EndAfterCameraLoss();
    // One tick of timer 105.
    void Tick();

    bool TimerRunning() const { return m_timer != 0; }
    const QString& File() const { return m_file; }

protected:
    void timerEvent(QTimerEvent* event) override;

private:
    void Start();
    // Common end of every stop; `status` shows the preview text instead of the zoom.
    void Finish();
    QString NextFile();
    void AfterToggle();

    CameraModeHost& m_host;
    RecordingHost& m_recording;
    std::function<qint64()> m_clock;
    std::function<int(const std::string&)> m_freeDisk;
    QString m_file;
    QString m_folder;
    qint64 m_lastPress = 0;
    qint64 m_recordStart = 0;
    int m_timer = 0;
};

} // namespace camlyn
