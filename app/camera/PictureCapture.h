#pragma once
// PictureCapture: the Capture command (one still picture) and the timed series
// (MultiCapture) of the main controller, with the shutter sound. The saving itself is the
// widget-free CStillSaver and CPictureSaveQueue; this class reads the settings on the UI
// thread, runs the series timer, and turns the worker's reports into queued calls: list,
// sound, progress and the boxes about failed saves. Owned by the controller; UI thread only.

#include "app/camera/CameraModeHost.h"
#include "capture/still/PictureSaveQueue.h"
#include "capture/still/StillSaver.h"

#include <QtCore/QObject>

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class QWidget;

namespace camlyn {

class ShutterSound;

// What the capture needs from the controller.
class PictureCaptureHost {
public:
    virtual ~PictureCaptureHost() = default;
    virtual CameraModeFlags& Flags() = 0;
    // The current frame: from the renderer while the ruler overlay is shown, else from the
    // still filter. Empty when there is none.
    virtual std::vector<uint8_t> GrabFrame() = 0;
    // A saved picture joins the picture list: a single capture with its picture (for the
    // thumbnail), a series picture without (quiet).
    virtual void PictureSaved(const std::string& path, const CDibImage* picture) = 0;
    // The progress display, by the count of frames still to save (0 clears it).
    virtual void ReportProgress(int remaining) = 0;
    virtual void UpdateEnables() = 0;
    virtual QWidget* OwnerWindow() = 0;
};

// The questions and messages of the capture; the program shows boxes, tests answer.
class CapturePrompter {
public:
    enum class HeldChoice { Retry, SaveElsewhere, Discard };
    virtual ~CapturePrompter() = default;
    // 31065 when `lowSpace`, else 31024 naming `path`.
    virtual void tellSaveFailed(const std::string& path, bool lowSpace) = 0;
    // 31101: what to do with `count` pictures whose saving failed.
    virtual HeldChoice askHeld(int count) = 0;
    // The folder for "Save"; empty when the user cancelled.
    virtual std::string chooseFolder() = 0;
};

// The photo folder: "Photo Path", else "Solvex Camlyn" in the Documents folder (the home
// folder when there is none); created when missing.
std::string PhotoFolder();
// "Multi Images Duration" index 0-7 as milliseconds; any other value gives 1000.
int SeriesIntervalMs(int durationIndex);

class PictureCapture : public QObject {
    Q_OBJECT
public:
    // `imageNumber` is the program's image number; `date` the name date.
    PictureCapture(PictureCaptureHost& host, std::atomic<int>& imageNumber, NameDate date,
                   QObject* parent = nullptr);
    ~PictureCapture() override;

    // Replaces the message boxes (tests); null restores them.
    void SetPrompter(CapturePrompter* prompter);

    // Command 33808: only while captureReady, which it clears meanwhile.
    void Capture();
    // Commands 33816/33822: switches the series on or off.
    void ToggleSeries();
    // One tick of the series timer.
    void Tick();
    // The camera went away: the worker saves what it has and reports; the series flag and
    // its timer stay.
    void StopWorker();
    // Before the program closes: ends a series, waits for the worker and asks about held
    // pictures. Always true (nothing the user made is left behind unasked).
    bool CloseCheck();

    int SeriesIntervalMsNow() const { return m_intervalMs; }
    int SeriesLimit() const { return m_limit; }
    int SeriesDone() const { return m_done; }
    bool TimerRunning() const { return m_timer != 0; }
    CPictureSaveQueue* Queue() const { return m_queue.get(); }
    CStillSaver& Saver() { return m_saver; }
    // Frames per series queue: tests use a small bound.
    void SetQueueBound(size_t bytes) { m_queueBound = bytes; }

protected:
    void timerEvent(QTimerEvent* event) override;

private:
    void StartSeries();
    void EndSeries();
    void EnsureQueue();
    void OnSaved(const std::string& path);
    void OnFailed(const std::string& path, bool lowSpace);
    void OnProgress(int remaining);
    void ResolveHeld();
    StillRequest Request(std::vector<uint8_t> frame, const std::string& extension) const;

    PictureCaptureHost& m_host;
    CStillSaver m_saver;
    std::unique_ptr<CPictureSaveQueue> m_queue;
    std::unique_ptr<CapturePrompter> m_boxes;
    CapturePrompter* m_prompter = nullptr;
    std::unique_ptr<ShutterSound> m_sound;
    std::string m_seriesFormat;
    size_t m_queueBound = 0;
    int m_intervalMs = 1000;
    int m_limit = 3;
    int m_done = 0;
    int m_timer = 0;
    bool m_failureShown = false;   // one box per run of failed series saves
    bool m_resolving = false;
    bool m_closed = false;         // after CloseCheck: nothing more is asked
};

} // namespace camlyn
