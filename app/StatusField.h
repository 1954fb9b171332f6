#pragma once
// The status field of the main window ("Zoom Scale"): the zoom percentage, the live-preview
// text, the running recording clock and the progress of a long operation. It keeps the
// text, the recording seconds and the progress dots, and hands every new text to a sink
// (the window's field). It knows nothing of the window's buttons: the progress calls say
// when the caller must grey or restore them. UI thread.

#include "app/controller/ControllerLogic.h"

#include <QtCore/QString>

#include <functional>

namespace camlyn {

class StatusField {
public:
    using Sink = std::function<void(const QString& text, bool highlighted)>;
    explicit StatusField(Sink sink) : m_sink(std::move(sink)) {}

    void ShowZoom(int zoomPercent);
    void ShowPreview();
    // "Recording h:mm:ss" for the running second, then the clock moves on by one second.
    void ShowRecordingTick();
    void RestartRecordingClock() { m_recordSeconds = 0; }

    enum class ProgressChange { None, Ended, Running, Completed };
    // One step of a long operation by its remaining step count. Running and Completed: the
    // buttons must be greyed while it runs; Ended and Completed: the enables are restored.
    ProgressChange ReportProgress(int remaining);
    // Shows a progress percentage; at 100 or more the operation is over (returns true) and
    // the preview text is shown again.
    bool ShowProgress(int percent);

    // True while a long operation runs: the window's enable update waits for its end.
    bool Busy() const { return m_busy; }
    const QString& Text() const { return m_text; }

private:
    void Show(QString text, bool highlighted);

    Sink m_sink;
    ProgressState m_progress;
    QString m_text;
    int m_progressDots = 0;
    int m_recordSeconds = 0;
    bool m_busy = false;
};

} // namespace camlyn
