/*
 * Builds the recording writer as a bin inside the running pipeline. Start creates the mux and file
 * sink, a video chain fed from a tee pad and, optionally, a sound chain fed from a separately
 * started microphone; the tee pad is linked last, so no video flows before the writer is playing.
 * Probes on each encoder output restamp buffers against one base, m_base, taken from the first
 * video frame. A probe on the file sink's input records end of stream under m_mutex, which Stop
 * waits on. TakeOut undoes whatever Start got to, and each failure after the bin exists ends in
 * it.
 */
#include "capture/RecordingBin.h"

#include <chrono>

namespace camlyn {

namespace {

// Used both as the bin's name and, through IsInside, to tell writer errors from other bus errors;
// any element nested in the bin matches.
constexpr const char* kWriterBinName = "Microsoft WMF Writer";
// Upper bound for Stop's wait for end of stream at the file sink; after it the writer is taken out
// regardless and Stop returns false.
constexpr auto kFileEndWait = std::chrono::seconds(5);
// Both encoder probes see buffers and downstream events, so Restamp can replace SEGMENT events as
// well as rewrite timestamps.
constexpr auto kRestampProbe =
    static_cast<GstPadProbeType>(GST_PAD_PROBE_TYPE_BUFFER | GST_PAD_PROBE_TYPE_EVENT_DOWNSTREAM);

// Returns null when the factory is not available; AddChain turns that into a false result.
GstElement* Make(const char* factory, const char* name = nullptr)
{
    return gst_element_factory_make(factory, name);
}

// Adds the elements to `bin` and links them in order; false when any is missing.
bool AddChain(GstElement* bin, std::initializer_list<GstElement*> chain)
{
    // When any element is missing, every other element that was made but has no parent yet is sunk
    // and unreffed, so a partial chain leaks nothing.
    for (GstElement* e : chain)
        if (!e) {
            for (GstElement* other : chain)
                if (other && !GST_OBJECT_PARENT(other))
                    gst_object_unref(gst_object_ref_sink(other));
            return false;
        }
    GstElement* previous = nullptr;
    for (GstElement* e : chain) {
        gst_bin_add(GST_BIN(bin), e);
        // On a link failure the elements added so far stay in `bin`, and the caller's TakeOut
        // disposes of them with it.
        if (previous && !gst_element_link(previous, e))
            return false;
        previous = e;
    }
    return true;
}

// Walks from the object up through its parents; true when the object itself or any ancestor has
// that name.
bool IsInside(GstObject* object, const char* ancestorName)
{
    for (GstObject* o = object; o; o = GST_OBJECT_PARENT(o))
        if (g_strcmp0(GST_OBJECT_NAME(o), ancestorName) == 0)
            return true;
    return false;
}

// Running time of a timestamp in `segment`; NONE when outside it.
GstClockTime RunningTime(const GstSegment& segment, GstClockTime t)
{
    return GST_CLOCK_TIME_IS_VALID(t) ? gst_segment_to_running_time(&segment, GST_FORMAT_TIME, t)
                                      : GST_CLOCK_TIME_NONE;
}

} // namespace

// Stop rather than TakeOut alone, so a recording still running at destruction gets its end of
// stream and a chance to finish the file.
RecordingBin::~RecordingBin()
{
    if (m_bin)
        Stop();
}

GstElement* RecordingBin::BuildVideoChain(const RecordingProfile& profile, GstElement* mux)
{
    // Returns the queue, the head of the chain, for the ghost pad; null when an element, the mux
    // pad or the final link is missing.
    GstElement* queue = Make("queue", "Record Video Queue");
    GstElement* rate = Make("videorate");
    GstElement* scale = Make("videoscale");
    GstElement* convert = Make("videoconvert");
    GstElement* format = Make("capsfilter");
    GstElement* encoder = Make("avenc_wmv2", "Video Encoder");
    if (!AddChain(m_bin.get(), {queue, rate, scale, convert, format, encoder}))
        return nullptr;
    // A slow disk may cost frames, never the preview: the queue drops the oldest.
    g_object_set(queue, "leaky", 2, "max-size-buffers", 0, "max-size-bytes", 0,
                 "max-size-time", G_GUINT64_CONSTANT(2000000000), nullptr);
    // skip-to-first makes videorate start from the first buffer it receives rather than producing
    // frames before it.
    g_object_set(rate, "skip-to-first", TRUE, nullptr);
    // add-borders letterboxes when the camera's aspect differs from the profile's width x height,
    // instead of stretching.
    g_object_set(scale, "add-borders", TRUE, nullptr);
    // Fixed I420 at the profile's size and rate with square pixels, so whatever the tee delivers
    // reaches the encoder in one format.
    CapsRef caps(gst_caps_new_simple("video/x-raw", "format", G_TYPE_STRING, "I420", "width",
                                     G_TYPE_INT, profile.width, "height", G_TYPE_INT,
                                     profile.height, "framerate", GST_TYPE_FRACTION,
                                     profile.framesPerSecond, 1, "pixel-aspect-ratio",
                                     GST_TYPE_FRACTION, 1, 1, nullptr));
    g_object_set(format, "caps", caps.get(), nullptr);
    // gop-size is the profile's keyFrameSpacing, equal to its frame rate, so one key frame a
    // second, e.g. every 15 frames at 1024x768.
    g_object_set(encoder, "bitrate", profile.videoBitRate, "gop-size", profile.keyFrameSpacing, nullptr);
    GstRef<GstPad> muxPad(gst_element_request_pad_simple(mux, "video_%u"));
    GstRef<GstPad> encoded(gst_element_get_static_pad(encoder, "src"));
    // The segment is reset before the probe is added, so Restamp never converts with a segment
    // left from an earlier recording.
    gst_segment_init(&m_videoSegment, GST_FORMAT_TIME);
    gst_pad_add_probe(encoded.get(), kRestampProbe, &RecordingBin::RestampVideo, this, nullptr);
    if (!muxPad || gst_pad_link(encoded.get(), muxPad.get()) != GST_PAD_LINK_OK)
        return nullptr;
    return queue;
}

GstElement* RecordingBin::BuildSoundChain(GstElement* mux)
{
    GstElement* queue = Make("queue", "Record Sound Queue");
    GstElement* convert = Make("audioconvert");
    GstElement* resample = Make("audioresample");
    GstElement* format = Make("capsfilter");
    GstElement* encoder = Make("avenc_wmav2", "Sound Encoder");
    if (!AddChain(m_bin.get(), {queue, convert, resample, format, encoder}))
        return nullptr;
    // Not leaky: the sound queue holds up to 3 s and then blocks the microphone, where video drops
    // its oldest after 2 s.
    g_object_set(queue, "max-size-buffers", 0, "max-size-bytes", 0, "max-size-time",
                 G_GUINT64_CONSTANT(3000000000), nullptr);
    // The microphone's output is converted and resampled to 44100 Hz stereo whatever format it
    // delivers.
    CapsRef caps(gst_caps_new_simple("audio/x-raw", "rate", G_TYPE_INT, kAudioSampleRate,
                                     "channels", G_TYPE_INT, kAudioChannels, nullptr));
    g_object_set(format, "caps", caps.get(), nullptr);
    g_object_set(encoder, "bitrate", kAudioBitRate, nullptr);
    GstRef<GstPad> muxPad(gst_element_request_pad_simple(mux, "audio_%u"));
    GstRef<GstPad> encoded(gst_element_get_static_pad(encoder, "src"));
    gst_segment_init(&m_soundSegment, GST_FORMAT_TIME);
    gst_pad_add_probe(encoded.get(), kRestampProbe, &RecordingBin::RestampSound, this, nullptr);
    if (!muxPad || gst_pad_link(encoded.get(), muxPad.get()) != GST_PAD_LINK_OK)
        return nullptr;
    return queue;
}

bool RecordingBin::Start(GstElement* pipeline, GstPad* teePad, GstElement* microphone,
                         const RecordingProfile& profile, const std::string& file)
{
    // A second Start while active, a missing pipeline or tee pad, or an empty file name fails
    // before anything is built, with nothing to take out.
    if (m_bin || !pipeline || !teePad || file.empty())
        return false;
    // Per-recording state is reset: m_base back to NONE lets this recording's first video frame
    // set the new zero; m_ended is guarded because WatchFileEnd writes it from the streaming
    // thread.
    m_failed = false;
    m_base = GST_CLOCK_TIME_NONE;
    {
        std::lock_guard lock(m_mutex);
        m_ended = false;
    }
    m_file = file;
    m_pipeline = RefObject(pipeline);
    // RefObject sinks the new bin, so m_bin holds a full reference that keeps the bin alive after
    // gst_bin_remove in TakeOut.
    m_bin = RefObject(gst_bin_new(kWriterBinName));
    GstElement* mux = Make("asfmux", "ASF Writer");
    GstElement* sink = Make("filesink", "File Writer");
    if (!AddChain(m_bin.get(), {mux, sink})) {
        TakeOut();
        return false;
    }
    // The sink must not wait for a preroll: the live branch would stall until stop.
    g_object_set(sink, "location", file.c_str(), "async", FALSE, nullptr);
    GstElement* videoHead = BuildVideoChain(profile, mux);
    // Without a microphone neither a sound chain nor a sound ghost pad exists, and the file gets
    // one stream.
    GstElement* soundHead = microphone ? BuildSoundChain(mux) : nullptr;
    if (!videoHead || (microphone && !soundHead)) {
        TakeOut();
        return false;
    }
    GstRef<GstPad> fileInput(gst_element_get_static_pad(sink, "sink"));
    // EOS reaching the file sink's input means the mux has pushed everything; WatchFileEnd then
    // wakes Stop.
    gst_pad_add_probe(fileInput.get(), GST_PAD_PROBE_TYPE_EVENT_DOWNSTREAM, &RecordingBin::WatchFileEnd, this, nullptr);

    GstRef<GstPad> videoTarget(gst_element_get_static_pad(videoHead, "sink"));
    // m_videoInput is both the pad the tee pad links to and the pad UnlinkAndEnd sends EOS into.
    m_videoInput = RefObject(gst_ghost_pad_new("video", videoTarget.get()));
    gst_element_add_pad(m_bin.get(), m_videoInput.get());
    if (soundHead) {
        GstRef<GstPad> soundTarget(gst_element_get_static_pad(soundHead, "sink"));
        m_soundInput = RefObject(gst_ghost_pad_new("sound", soundTarget.get()));
        gst_element_add_pad(m_bin.get(), m_soundInput.get());
    }

    gst_bin_add(GST_BIN(pipeline), m_bin.get());
    // The file is opened here; a folder that cannot be written fails now.
    if (gst_element_set_state(m_bin.get(), GST_STATE_PLAYING) == GST_STATE_CHANGE_FAILURE) {
        TakeOut();
        return false;
    }
    if (microphone) {
        // Linked only after the writer is playing, so the first sound buffers find a running
        // chain.
        m_microphone = RefObject(microphone);
        GstRef<GstPad> micOutput(gst_element_get_static_pad(microphone, "src"));
        if (!micOutput || gst_pad_link(micOutput.get(), m_soundInput.get()) != GST_PAD_LINK_OK) {
            TakeOut();
            return false;
        }
        // The microphone stays out of the pipeline's state changes; it runs on its clock.
        GstRef<GstClock> clock(gst_element_get_clock(pipeline));
        // Sharing the pipeline's clock and base time puts sound on the same running-time scale as
        // the video, which Restamp relies on when it subtracts one m_base from both; start time
        // NONE keeps a later state change from moving the base time.
        gst_element_set_clock(microphone, clock.get());
        gst_element_set_base_time(microphone, gst_element_get_base_time(pipeline));
        gst_element_set_start_time(microphone, GST_CLOCK_TIME_NONE);
        if (gst_element_set_state(microphone, GST_STATE_PLAYING) == GST_STATE_CHANGE_FAILURE) {
            TakeOut();
            return false;
        }
    }
    m_teePad = RefObject(teePad);
    // The drop probe goes on before linking, so from the first buffer a writer failure makes the
    // tee pad drop instead of pushing into the failed bin.
    m_dropProbe = gst_pad_add_probe(teePad, GST_PAD_PROBE_TYPE_BUFFER, &RecordingBin::DropAfterFailure, this, nullptr);
    // Linked last: only from here does video flow, and its first frame sets m_base.
    if (gst_pad_link(teePad, m_videoInput.get()) != GST_PAD_LINK_OK) {
        TakeOut();
        return false;
    }
    return true;
}

GstPadProbeReturn RecordingBin::DropAfterFailure(GstPad*, GstPadProbeInfo*, gpointer self)
{
    // Checked on the camera's streaming thread for every buffer; the flag is set from other
    // threads, hence the atomic load.
    return static_cast<RecordingBin*>(self)->m_failed.load() ? GST_PAD_PROBE_DROP : GST_PAD_PROBE_OK;
}

GstPadProbeReturn RecordingBin::Restamp(GstPadProbeInfo* info, GstSegment& segment, bool video)
{
    // The encoders shift their output far into the future (to keep decode times positive) and
    // say so in their segment; the muxer reads plain timestamps. Hand it running time, counted
    // from the recording's first frame, in a segment that starts at 0.
    if (info->type & GST_PAD_PROBE_TYPE_EVENT_DOWNSTREAM) {
        GstEvent* event = GST_PAD_PROBE_INFO_EVENT(info);
        if (GST_EVENT_TYPE(event) != GST_EVENT_SEGMENT)
            return GST_PAD_PROBE_OK;
        const GstSegment* incoming = nullptr;
        gst_event_parse_segment(event, &incoming);
        // The encoder's segment is kept for converting later buffers to running time, and the
        // event is swapped for one starting at 0.
        gst_segment_copy_into(incoming, &segment);
        GstSegment plain;
        gst_segment_init(&plain, GST_FORMAT_TIME);
        // The probe owns the event in info, so it is unreffed before the replacement is put in its
        // place.
        gst_event_unref(event);
        GST_PAD_PROBE_INFO_DATA(info) = gst_event_new_segment(&plain);
        return GST_PAD_PROBE_OK;
    }
    GstBuffer* buffer = GST_PAD_PROBE_INFO_BUFFER(info);
    const GstClockTime pts = RunningTime(segment, GST_BUFFER_PTS(buffer));
    GstClockTime base = m_base.load();
    // Only video sets the base, once, from its first valid timestamp. Sound before that finds NONE
    // and is dropped below. E.g. first frame at running time 3600 s gives base 3600 s; sound at
    // 3600.2 s goes out at 0.2 s, sound at 3599.9 s is dropped.
    if (video && base == GST_CLOCK_TIME_NONE && pts != GST_CLOCK_TIME_NONE) {
        base = pts;
        m_base.store(base);
    }
    if (base == GST_CLOCK_TIME_NONE || pts == GST_CLOCK_TIME_NONE || pts < base)
        return GST_PAD_PROBE_DROP;
    const GstClockTime dts = RunningTime(segment, GST_BUFFER_DTS(buffer));
    // make_writable may return a different buffer, so the returned one is stored back into info.
    buffer = gst_buffer_make_writable(buffer);
    GST_BUFFER_PTS(buffer) = pts - base;
    // A decode time before the base is clamped to 0, since the unsigned subtraction cannot go
    // negative, e.g. DTS 3599.95 s against base 3600 s gives 0.
    GST_BUFFER_DTS(buffer) = dts == GST_CLOCK_TIME_NONE ? GST_CLOCK_TIME_NONE : (dts > base ? dts - base : 0);
    GST_PAD_PROBE_INFO_DATA(info) = buffer;
    return GST_PAD_PROBE_OK;
}

GstPadProbeReturn RecordingBin::RestampVideo(GstPad*, GstPadProbeInfo* info, gpointer data)
{
    auto* self = static_cast<RecordingBin*>(data);
    return self->Restamp(info, self->m_videoSegment, true);
}

GstPadProbeReturn RecordingBin::RestampSound(GstPad*, GstPadProbeInfo* info, gpointer data)
{
    auto* self = static_cast<RecordingBin*>(data);
    return self->Restamp(info, self->m_soundSegment, false);
}

GstPadProbeReturn RecordingBin::WatchFileEnd(GstPad*, GstPadProbeInfo* info, gpointer data)
{
    // The flag is set and notified under m_mutex, pairing with the predicate in Stop's wait_for,
    // so an EOS that comes before the wait is not lost.
    if (GST_EVENT_TYPE(GST_PAD_PROBE_INFO_EVENT(info)) == GST_EVENT_EOS) {
        auto* self = static_cast<RecordingBin*>(data);
        std::lock_guard lock(self->m_mutex);
        self->m_ended = true;
        self->m_fileEnded.notify_all();
    }
    return GST_PAD_PROBE_OK;
}

GstPadProbeReturn RecordingBin::UnlinkAndEnd(GstPad* pad, GstPadProbeInfo*, gpointer data)
{
    // Between two buffers of the camera's thread (or at once when it has stopped).
    auto* self = static_cast<RecordingBin*>(data);
    // Unlinking first stops camera buffers; the EOS then goes straight into the writer so the mux
    // can finish while the preview keeps running.
    gst_pad_unlink(pad, self->m_videoInput.get());
    gst_pad_send_event(self->m_videoInput.get(), gst_event_new_eos());
    return GST_PAD_PROBE_REMOVE;
}

void RecordingBin::EndSound()
{
    // Asks the microphone to push end of stream into the sound chain; without a microphone there
    // is nothing to end.
    if (m_microphone)
        gst_element_send_event(m_microphone.get(), gst_event_new_eos());
}

bool RecordingBin::Stop()
{
    if (!m_bin)
        return false;
    // The unlink happens in the idle probe on the camera's thread, between buffers, not from this
    // thread in the middle of a push.
    if (m_teePad && gst_pad_is_linked(m_teePad.get()))
        gst_pad_add_probe(m_teePad.get(), GST_PAD_PROBE_TYPE_IDLE, &RecordingBin::UnlinkAndEnd, this, nullptr);
    EndSound();
    bool finished = false;
    // After a failure no EOS is expected, so the wait is skipped and Stop returns false.
    if (!m_failed) {
        std::unique_lock lock(m_mutex);
        // E.g. a mux that needs 7 s to finish makes wait_for give up at 5 s; finished stays false
        // and the writer is torn down anyway.
        finished = m_fileEnded.wait_for(lock, kFileEndWait, [this] { return m_ended; });
    }
    TakeOut();
    return finished && !m_failed;
}

void RecordingBin::TakeOut()
{
    if (m_teePad) {
        // The drop probe is removed and the tee unlinked before the bin goes to NULL, so no camera
        // buffer reaches a stopping writer.
        if (m_dropProbe)
            gst_pad_remove_probe(m_teePad.get(), m_dropProbe);
        if (m_videoInput && gst_pad_is_linked(m_teePad.get()))
            gst_pad_unlink(m_teePad.get(), m_videoInput.get());
    }
    m_dropProbe = 0;
    if (m_microphone) {
        // The microphone is stopped before it is unlinked, so it cannot push into a pad that is
        // being detached.
        gst_element_set_state(m_microphone.get(), GST_STATE_NULL);
        GstRef<GstPad> micOutput(gst_element_get_static_pad(m_microphone.get(), "src"));
        if (micOutput && m_soundInput)
            gst_pad_unlink(micOutput.get(), m_soundInput.get());
    }
    if (m_bin) {
        gst_element_set_state(m_bin.get(), GST_STATE_NULL);
        // The parent check covers Start failures that happen before the bin was added to the
        // pipeline.
        if (m_pipeline && GST_OBJECT_PARENT(m_bin.get()) == GST_OBJECT(m_pipeline.get()))
            gst_bin_remove(GST_BIN(m_pipeline.get()), m_bin.get());
    }
    m_videoInput.reset();
    m_soundInput.reset();
    m_bin.reset();
    m_teePad.reset();
    m_microphone.reset();
    m_pipeline.reset();
}

bool RecordingBin::MarkFailedIfWriter(GstMessage* message)
{
    // Runs on the bus sync handler's thread; only ERROR messages whose source or one of its
    // ancestors has the writer bin's name count.
    if (GST_MESSAGE_TYPE(message) != GST_MESSAGE_ERROR || !IsInside(GST_MESSAGE_SRC(message), kWriterBinName))
        return false;
    // From here on, DropAfterFailure drops tee buffers and Stop skips its wait.
    m_failed.store(true);
    return true;
}

} // namespace camlyn
