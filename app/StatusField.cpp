/*
 * Keeps the status text and the counters behind it, builds each text with the controller-logic
 * helpers and hands it to the sink. ReportProgress turns a remaining step count into a
 * ProgressState update, shows it through ShowProgress and says which way the caller's buttons go.
 */
#include "app/StatusField.h"

#include "app/controller/CommandIds.h"
#include "base/ui/ResourceLibrary.h"

namespace camlyn {

void StatusField::Show(QString text, bool highlighted)
{
    m_text = std::move(text);
    // The text is kept even when no sink was given.
    if (m_sink)
        m_sink(m_text, highlighted);
}

void StatusField::ShowZoom(int zoomPercent)
{
    Show(QString::fromStdString(ZoomStatusText(zoomPercent)), false);
}

void StatusField::ShowPreview()
{
    Show(ResString(kStrPreviewText), false);
}

void StatusField::ShowRecordingTick()
{
    Show(QString::fromStdString(RecordingStatusText(ResString(kStrRecordingText).toStdString(), m_recordSeconds)),
         true);
    ++m_recordSeconds;
}

bool StatusField::ShowProgress(int percent)
{
    if (percent >= 100) {
        m_busy = false;
        ShowPreview();
        return true;
    }
    Show(QString::fromStdString(ProgressStatusText(ResString(kStrProgressText).toStdString(), m_progressDots, percent)),
         true);
    return false;
}

StatusField::ProgressChange StatusField::ReportProgress(int remaining)
{
    const ProgressState::Update u = m_progress.report(remaining);
    if (u.action == ProgressState::Action::Nothing)
        return ProgressChange::None;
    if (u.action == ProgressState::Action::Finished) {
        m_progressDots = 0;
        return ProgressChange::Ended;
    }
    m_busy = true;
    m_progressDots = u.dots;
    // Completed means the percent reached 100, so ShowProgress has already cleared busy and
    // restored the preview text.
    return ShowProgress(u.percent) ? ProgressChange::Completed : ProgressChange::Running;
}

} // namespace camlyn
