#pragma once
// The recording writer ("Microsoft WMF Writer"): a bin that joins the running capture
// pipeline for one recording and leaves it again, the preview running on throughout.
//
//   tee capture pad -> queue -> videorate -> videoscale (letterbox) -> videoconvert
//     -> I420 WxH@fps -> WMV 8 (key frame each second) -> ASF mux -> file
//   microphone -> queue -> audioconvert -> audioresample -> 44.1 kHz stereo -> WMA 2 -> mux
//
// Encoded buffers are restamped to running time from the first video frame (sound before it
// is dropped), so a recording started an hour into the preview still starts at 0:00. Without a microphone the
// file has the video stream only.
//
// A failure inside the writer (disk full, file size limit) is seen on the bus's sync handler
// (MarkFailedIfWriter); from then on the tee drops the writer's buffers so the error cannot
// travel up the tee and stop the camera. UI thread, except where noted.

#include "capture/GstHandles.h"
#include "capture/RecordingProfile.h"

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <string>

namespace camlyn {

class RecordingBin {
public:
    RecordingBin() = default;
    ~RecordingBin();
    RecordingBin(const RecordingBin&) = delete;
    RecordingBin& operator=(const RecordingBin&) = delete;

    // Builds the writer for `file`, adds it to `pipeline`, links `teePad` (and `microphone`
    // when given) and starts it with the pipeline's clock. False (nothing left behind) when an
    // element is missing or the file cannot be opened.
    bool Start(GstElement* pipeline, GstPad* teePad, GstElement* microphone,
               const RecordingProfile& profile, const std::string& file);
    // Ends the streams (EOS into the video pad and the microphone), waits up to 5 s for the
    // file to be finished, then takes the writer out of the pipeline and stops the
    // microphone. True when the file was finished.
    bool Stop();
    // Ends the sound at once (the camera failed: picture and sound stop together).
    void EndSound();

    bool Active() const { return m_bin != nullptr; }
    bool Failed() const { return m_failed.load(); }
    bool HasSound() const { return m_microphone != nullptr; }
    const std::string& File() const { return m_file; }

    // Any thread (the bus sync handler): marks the writer failed when `message` is an error
    // posted from inside it. True when it was.
    bool MarkFailedIfWriter(GstMessage* message);
    void MarkFailed() { m_failed.store(true); }

private:
    static GstPadProbeReturn DropAfterFailure(GstPad*, GstPadProbeInfo* info, gpointer self);
    static GstPadProbeReturn RestampVideo(GstPad*, GstPadProbeInfo* info, gpointer self);
    static GstPadProbeReturn RestampSound(GstPad*, GstPadProbeInfo* info, gpointer self);
    static GstPadProbeReturn WatchFileEnd(GstPad*, GstPadProbeInfo* info, gpointer self);
    static GstPadProbeReturn UnlinkAndEnd(GstPad*, GstPadProbeInfo* info, gpointer self);
    GstPadProbeReturn Restamp(GstPadProbeInfo* info, GstSegment& segment, bool video);
    GstElement* BuildVideoChain(const RecordingProfile& profile, GstElement* mux);
    GstElement* BuildSoundChain(GstElement* mux);
    void TakeOut();

    GstRef<GstElement> m_pipeline;
    GstRef<GstElement> m_bin;
    GstRef<GstElement> m_microphone;
    GstRef<GstPad> m_teePad;
    GstRef<GstPad> m_videoInput;
    GstRef<GstPad> m_soundInput;
    gulong m_dropProbe = 0;
    std::string m_file;

    std::atomic<bool> m_failed{false};
    std::atomic<GstClockTime> m_base{GST_CLOCK_TIME_NONE};   // first frame's running time
    GstSegment m_videoSegment{};   // each touched by its encoder's thread only
    GstSegment m_soundSegment{};
    std::mutex m_mutex;
    std::condition_variable m_fileEnded;
    bool m_ended = false;
};

} // namespace camlyn
