// The capture engine's recording: the writer bin joins the running graph for one recording.
#include "capture/CaptureGraph.h"

#include "capture/RecordingBin.h"
#include "capture/RecordingProfile.h"

namespace camlyn {

// True when the camera model either renders directly at the stored preview size or needs a stop
// and rebuild; StopRecording then rebuilds a preview-only graph.
bool CCaptureGraph::RebuildsForRecording()
{
    return m_devices.IsDirectRenderModel(m_previewSize) || m_devices.IsStopRebuildModel();
}

bool CCaptureGraph::StartRecording(const std::string& file, int width, int height,
                                   int framesPerSecond, int quality)
{
    // Refused when there is no file name, no pipeline, or a recording is already active.
    if (file.empty() || !m_pipeline || m_writer->Active())
        return false;
    // The Record flag makes the rebuilt graph carry the tee whose capture pad the writer joins; a
    // failed build or start returns false.
    if (m_directRender) {
        // The direct path has no tee: build the graph with one for the recording.
        RemoveAllFilters();
        if (Failed(Initialise(AttachFlag::Keep, RecordFlag::Record)) || Failed(Run()))
            return false;
    }
    if (!m_running || !m_teeCapture)
        return false;
    const RecordingProfile profile = ChooseRecordingProfile(width, height, framesPerSecond, quality);
    // Cleared before each start so the writer's first failure can be reported again.
    m_writerFailureReported = false;
    m_recording = m_writer->Start(m_pipeline.get(), m_teeCapture.get(), m_audio.get(), profile, file);
    return m_recording;
}

bool CCaptureGraph::StopRecording()
{
    if (!m_writer->Active()) {
        m_recording = false;
        return false;
    }
    // The writer stops and finishes the file before any rebuild removes the elements it is joined
    // to.
    const bool finished = m_writer->Stop();
    m_recording = false;
    // The Run result is ignored; the return value reports only whether the file was finished.
    if (RebuildsForRecording()) {
        RemoveAllFilters();
        if (Succeeded(Initialise(AttachFlag::Keep, RecordFlag::PreviewOnly)))
            Run();
    }
    return finished;
}

bool CCaptureGraph::IsRecording() const { return m_writer->Active(); }

bool CCaptureGraph::RecordingFailed() const { return m_writer->Failed(); }

} // namespace camlyn
