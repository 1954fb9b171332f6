/*
 * Builds, runs and tears down the capture pipeline. The chain is the camera, a format capsfilter
 * (plus jpegdec and videoconvert for MJPEG) and the still filter, then a direct link or a tee into
 * the renderer bin, with an audio source parked for recordings. Elements live under fixed names,
 * so ReplaceByName and RemoveByName can swap them without tracking old instances, while members
 * hold their own references. Open runs Initialise, InitGraph and BuildGraph, then LayOutVideo; Run
 * starts playback. Bus errors reach OnBusMessage on the UI thread through the event bridge and
 * become controller messages.
 */
#include "capture/CaptureGraph.h"

#include "base/Settings.h"
#include "capture/CaptureEventBridge.h"
#include "capture/CameraMessages.h"
#include "capture/FrameSlot.h"
#include "stillfilter/convert/DibTypes.h"
#include "capture/RecordingBin.h"
#include "stillfilter/registry/StillFilterRegistry.h"

#include <gst/app/gstappsink.h>
#include <gst/video/video.h>
#include <gst/video/videooverlay.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <memory>
#include <thread>

namespace camlyn {

namespace {

// Run bounds its state wait by this and then sleeps out the remainder, so errors posted during the
// first 190 ms of a start are counted before it reports success.
constexpr auto kRunSettleTime = std::chrono::milliseconds(190);


// Set as the appsink's new_sample callback with the frame slot as its data. A null pull leaves the
// slot as it was, and streaming continues.
GstFlowReturn OnNewSample(GstAppSink* sink, gpointer data)
{
    // Streaming thread: only the preview's frame slot is touched here.
    if (GstSample* sample = gst_app_sink_pull_sample(sink))
        static_cast<FrameSlot*>(data)->Store(sample);
    return GST_FLOW_OK;
}

GstElement* MakeElement(const char* factory, const char* name = nullptr)
{
    return gst_element_factory_make(factory, name);
}

// The converter meets any shown size from the same input, so a resize's renegotiation stops
// there: passed upstream it would renegotiate the camera and the still filter, which drops
// the frame a capture is taken from.
GstPadProbeReturn KeepReconfigureInside(GstPad*, GstPadProbeInfo* info, gpointer)
{
    // Only reconfigure events travelling upstream are dropped; every other event passes on.
    return GST_EVENT_TYPE(GST_PAD_PROBE_INFO_EVENT(info)) == GST_EVENT_RECONFIGURE ? GST_PAD_PROBE_DROP
                                                                                   : GST_PAD_PROBE_OK;
}

// Builds "queue ! converter ! [size] ! sink" as one bin with a ghost sink pad. With a size
// filter the converter also scales (one pass from the camera's format to the shown size).
GstElement* MakeRendererBin(GstElement* sink, GstElement* size)
{
    GstElement* bin = gst_bin_new(kRendererName);
    GstElement* queue = MakeElement("queue", "Preview Queue");
    GstElement* convert = MakeElement(size ? "videoconvertscale" : "videoconvert", kConverterName);
    // On failure, every element given or made here is sunk and unreferenced, including the
    // caller's sink and size filter, so the caller needs its own reference to use them again.
    if (!queue || !convert) {
        for (GstElement* e : {queue, convert, sink, size, bin})
            if (e)
                gst_object_unref(gst_object_ref_sink(e));
        return nullptr;
    }
    // A late preview frame is worth nothing: keep at most two and drop the oldest.
    g_object_set(queue, "max-size-buffers", 2, "max-size-bytes", 0, "max-size-time",
                 G_GUINT64_CONSTANT(0), "leaky", 2, nullptr);
    gst_bin_add_many(GST_BIN(bin), queue, convert, sink, nullptr);
    if (size) {
        gst_bin_add(GST_BIN(bin), size);
        gst_element_link_many(queue, convert, size, sink, nullptr);
        // The probe sits on the converter's input, so reconfigure events raised by the size filter
        // or the sink go no further upstream.
        GstRef<GstPad> input(gst_element_get_static_pad(convert, "sink"));
        gst_pad_add_probe(input.get(), GST_PAD_PROBE_TYPE_EVENT_UPSTREAM, KeepReconfigureInside, nullptr, nullptr);
    } else {
        gst_element_link_many(queue, convert, sink, nullptr);
    }
    // The ghost pad lets the tee's preview pad or the still filter link to the bin as a single
    // element.
    GstRef<GstPad> target(gst_element_get_static_pad(queue, "sink"));
    gst_element_add_pad(bin, gst_ghost_pad_new("sink", target.get()));
    return bin;
}

// BGRx at the shown size, square pixels; any size before the widget has told one.
void SetShownSize(GstElement* size, int width, int height)
{
    CapsRef caps(width > 0 && height > 0
                     ? gst_caps_new_simple("video/x-raw", "format", G_TYPE_STRING, "BGRx", "width", G_TYPE_INT,
                                           width, "height", G_TYPE_INT, height, "pixel-aspect-ratio",
                                           GST_TYPE_FRACTION, 1, 1, nullptr)
                     : gst_caps_from_string("video/x-raw,format=BGRx"));
    // A new size makes the converter renegotiate on its next frame, while playing.
    g_object_set(size, "caps", caps.get(), nullptr);
}

} // namespace

// The presenter's overlay mouse input is routed to RulerMouse together with the video rect it was
// measured against.
CCaptureGraph::CCaptureGraph(QObject* controller, std::unique_ptr<PreviewPresenter> presenter,
                             VideoRect previewRect, CaptureGraphOptions options)
    : m_controller(controller), m_options(std::move(options)), m_presenter(std::move(presenter)),
      m_writer(std::make_unique<RecordingBin>()), m_previewRect(previewRect)
{
    EnsureGstInitialised();
    m_presenter->SetOverlayInput([this](int x, int y, VideoRect video) { RulerMouse(x, y, video); });
}

CCaptureGraph::~CCaptureGraph()
{
    // A recording is finished before its pipeline goes.
    if (m_writer->Active())
        m_writer->Stop();
    // Streaming threads end with the NULL state; only then may the bridge and the frame slot go.
    if (m_pipeline)
        gst_element_set_state(m_pipeline.get(), GST_STATE_NULL);
    m_presenter->Frames().Clear();
    ReleasePads();
    m_bridge.reset();
    m_devices.Release();
}

// Idempotent: the pipeline and its bus bridge are made once and reused by every later build, and
// the plugin registration runs once per process through the static local.
void CCaptureGraph::EnsurePipeline()
{
    if (m_pipeline)
        return;
    static const bool stillFilterKnown = RegisterStillFilterPlugin(GetProgramFolder());
    (void)stillFilterKnown;
    m_pipeline = RefObject(gst_pipeline_new("Camlyn Capture Graph"));
    GstRef<GstBus> bus(gst_element_get_bus(m_pipeline.get()));
    m_bridge = std::make_unique<CaptureEventBridge>(bus.get());
    // The writer must hear of its own failure before the error travels up the tee.
    m_bridge->SetSyncObserver([writer = m_writer.get()](GstMessage* message) {
        writer->MarkFailedIfWriter(message);
    });
    // The bridge is the connection's context object, so OnBusMessage runs on the bridge's thread
    // and the connection ends when the bridge is destroyed.
    QObject::connect(m_bridge.get(), &CaptureEventBridge::busMessage, m_bridge.get(),
                     [this](GstMessage* message) { OnBusMessage(message); });
}

HResult CCaptureGraph::Open() { return Initialise(AttachFlag::Attach, RecordFlag::PreviewOnly); }

// Any running pipeline is stopped and the preview hidden before rebuilding. The detailed failure
// code stays in m_lastInitResult, while callers see kHrGraphInitFailed.
HResult CCaptureGraph::Initialise(AttachFlag attach, RecordFlag record)
{
    if (m_running)
        Stop();
    m_presenter->ShowPreview(false);
    m_lastInitResult = InitGraph(record);
    if (Failed(m_lastInitResult))
        return kHrGraphInitFailed;
    if (m_devices.Count() == 0)
        return kHrFail;
    LayOutVideo(attach);
    return kHrOk;
}

// The order matters. The pipeline must exist, and cameras must be enumerated (which also raises
// m_previewSize) and one selected, before the graph is built. The still filter is made once and
// kept across rebuilds.
HResult CCaptureGraph::InitGraph(RecordFlag record)
{
    EnsurePipeline();
    if (!m_devices.Enumerate(m_previewSize)) {
        m_devices.Release();
        return kHrNoCamera;
    }
    GstElement* camera = m_devices.SelectCamera();
    if (!m_still) {
        GstElement* still = m_options.stillFilterFactory == kStillFilterFactoryName
                                ? CreateStillFilter(kStillFilterName)
                                : MakeElement(m_options.stillFilterFactory.c_str(), kStillFilterName);
        if (!still)
            return kHrNoStillFilter;
        m_still = RefObject(still);
    }
    if (!camera)
        return kHrNoCameraFilter;
    const HResult built = BuildGraph(camera, record);
    if (Failed(built)) {
        // No second way of rendering exists here: leave nothing half-linked behind.
        RemoveAllFilters();
        m_devices.Release();
        return built;
    }
    return kHrOk;
}

// Removes whatever holds the name, detaches the element from any current parent, renames it and
// adds it to the pipeline. Removal from a bin drops the bin's reference, so the element survives
// only through the caller's own reference. Returns false when the pipeline refuses the element.
bool CCaptureGraph::ReplaceByName(GstElement* element, const char* name)
{
    RemoveByName(name);
    if (GST_OBJECT_PARENT(element))
        gst_bin_remove(GST_BIN(GST_OBJECT_PARENT(element)), element);
    gst_object_set_name(GST_OBJECT(element), name);
    return gst_bin_add(GST_BIN(m_pipeline.get()), element);
}

void CCaptureGraph::RemoveByName(const char* name)
{
    if (!m_pipeline)
        return;
    GstRef<GstElement> old(gst_bin_get_by_name(GST_BIN(m_pipeline.get()), name));
    if (!old)
        return;
    // Sources kept out of state changes are unlocked first, so the NULL state reaches them before
    // removal.
    gst_element_set_locked_state(old.get(), FALSE);
    gst_element_set_state(old.get(), GST_STATE_NULL);
    gst_bin_remove(GST_BIN(m_pipeline.get()), old.get());
}

// Everything stops first, so the old camera and still filter leave the pipeline in NULL.
HResult CCaptureGraph::AddCameraAndStillFilter(GstElement* camera)
{
    gst_element_set_state(m_pipeline.get(), GST_STATE_NULL);
    m_camera = RefObject(camera);
    if (!ReplaceByName(camera, kCameraFilterName) || !ReplaceByName(m_still.get(), kStillFilterName))
        return kHrFail;
    return kHrOk;
}

// Reads the stored preview size, lets ChooseCaptureFormat pick the size and caps, and writes the
// result back. With no stored size, a start of 640x480 and a camera offering up to 1920x1080, both
// the record keys and the preview keys get 1920x1080.
HResult CCaptureGraph::NegotiateFormat(bool retry)
{
    const CaptureDevice* device = m_devices.Current();
    if (!device || !device->caps)
        return kHrNoInterface;
    const FrameSize stored{ReadSettingInt(kSectionDevice, kKeyPreviewCx, 0),
                           ReadSettingInt(kSectionDevice, kKeyPreviewCy, 0)};
    CaptureFormatChoice choice = ChooseCaptureFormat(device->caps.get(), stored, m_devices.AllSizes(),
                                                     m_previewSize, retry ? FormatPass::Retry : FormatPass::First);
    // m_previewSize takes the chosen size even when no format fits; the preview keys are written
    // only on success.
    m_previewSize = choice.size;
    if (choice.storeRecordSize) {
        WriteSettingInt(kSectionDevice, kKeyRecordCx, m_previewSize.width);
        WriteSettingInt(kSectionDevice, kKeyRecordCy, m_previewSize.height);
    }
    m_negotiatedCaps = std::move(choice.caps);
    if (!m_negotiatedCaps)
        return kHrFail;
    m_aspect = ReduceAspect(m_previewSize);
    WriteSettingInt(kSectionDevice, kKeyPreviewCx, m_previewSize.width);
    WriteSettingInt(kSectionDevice, kKeyPreviewCy, m_previewSize.height);
    return kHrOk;
}

bool CCaptureGraph::LinkCameraToStillFilter()
{
    // Without a negotiated format the camera chooses, as an intelligent connect would.
    CapsRef caps(m_negotiatedCaps ? gst_caps_ref(m_negotiatedCaps.get())
                                  : gst_caps_from_string("video/x-raw"));
    const bool jpeg = gst_structure_has_name(gst_caps_get_structure(caps.get(), 0), "image/jpeg");
    m_cameraFormat = RefObject(MakeElement("capsfilter"));
    if (!m_cameraFormat)
        return false;
    g_object_set(m_cameraFormat.get(), "caps", caps.get(), nullptr);
    if (!ReplaceByName(m_cameraFormat.get(), kCameraFormatName))
        return false;
    // The old decoder and converter are always removed, so a raw format chosen after an MJPEG one
    // leaves none behind.
    RemoveByName(kDecoderName);
    RemoveByName(kConverterName);
    m_decoder.reset();
    m_converter.reset();
    if (!gst_element_link(m_camera.get(), m_cameraFormat.get()))
        return false;
    if (!jpeg)
        return gst_element_link(m_cameraFormat.get(), m_still.get());
    // MJPEG is decoded, and brought to a planar layout the still filter can hand out.
    m_decoder = RefObject(MakeElement("jpegdec"));
    m_converter = RefObject(MakeElement("videoconvert"));
    if (!m_decoder || !m_converter)
        return false;
    if (!ReplaceByName(m_decoder.get(), kDecoderName) || !ReplaceByName(m_converter.get(), kConverterName))
        return false;
    // The chain is capsfilter, jpegdec, videoconvert, then an I420 filter into the still filter;
    // any failed link returns false.
    CapsRef planar(gst_caps_from_string("video/x-raw,format=I420"));
    return gst_element_link(m_cameraFormat.get(), m_decoder.get()) &&
           gst_element_link(m_decoder.get(), m_converter.get()) &&
           gst_element_link_filtered(m_converter.get(), m_still.get(), planar.get());
}

// Replaces the renderer bin: ximagesink in a native window for the legacy model, otherwise an
// appsink feeding the widget's frame slot, with autovideosink as the fallback when that sink is
// missing. The widget path adds a size filter that the widget drives. The bin is added to the
// pipeline but left unlinked.
bool CCaptureGraph::CreateRenderer()
{
    RemoveByName(kRendererName);
    m_renderer.reset();
    m_videoSink.reset();
    const bool legacy = m_devices.IsLegacyRendererModel(m_previewSize);
    GstElement* sink = MakeElement(legacy ? "ximagesink" : "appsink", "Video Sink");
    RendererKind kind = legacy ? RendererKind::NativeWindow : RendererKind::Widget;
    if (!sink) {
        sink = MakeElement("autovideosink", "Video Sink");
        kind = RendererKind::None;
    }
    if (!sink)
        return false;
    m_videoSink = RefObject(sink);   // the renderer bin takes its own reference
    // The old listener is dropped first, so a previous renderer's size filter gets no more sizes
    // even if this build fails.
    m_presenter->Frames().SetDisplaySizeListener({});
    GstElement* size = nullptr;
    if (kind == RendererKind::Widget) {
        size = MakeElement("capsfilter", kPreviewSizeName);
        if (!size)
            return false;
        SetShownSize(size, 0, 0);
        GstRef<GstElement> held(GST_ELEMENT(gst_object_ref(size)));
        auto shared = std::make_shared<GstRef<GstElement>>(std::move(held));
        m_presenter->Frames().SetDisplaySizeListener(
            [shared](int width, int height) { SetShownSize(shared->get(), width, height); });
        CapsRef bgrx(gst_caps_from_string("video/x-raw,format=BGRx"));
        // At most two frames are queued, the older one is dropped, and there is no clock sync, so
        // the widget always shows the newest frame.
        g_object_set(sink, "caps", bgrx.get(), "max-buffers", 2, "drop", TRUE, "sync", FALSE,
                     "emit-signals", FALSE, nullptr);
        GstAppSinkCallbacks callbacks{};
        callbacks.new_sample = OnNewSample;
        gst_app_sink_set_callbacks(GST_APP_SINK(sink), &callbacks, &m_presenter->Frames(), nullptr);
    } else if (kind == RendererKind::NativeWindow) {
        g_object_set(sink, "force-aspect-ratio", TRUE, "sync", FALSE, nullptr);
    }
    GstElement* bin = MakeRendererBin(sink, size);
    if (!bin)
        return false;
    m_renderer = RefObject(bin);
    m_vmr9 = kind == RendererKind::Widget;
    m_presenter->SetRenderer(kind);
    CreateOverlay();
    return gst_bin_add(GST_BIN(m_pipeline.get()), m_renderer.get());
}

// An existing source is reused by putting it back under its name; otherwise the first audio device
// found makes one. m_noAudio is true when there is no source or the pipeline refuses it.
void CCaptureGraph::FindAudioSource()
{
    if (m_audio) {
        // An audio source that cannot rejoin the graph only costs the recording its sound.
        m_noAudio = !ReplaceByName(m_audio.get(), kAudioSourceName);
        gst_element_set_locked_state(m_audio.get(), TRUE);
        return;
    }
    GstRef<GstDevice> device = CaptureDevices::FindAudioSource();
    GstElement* source = device ? gst_device_create_element(device.get(), nullptr) : nullptr;
    m_noAudio = source == nullptr;
    if (!source)
        return;
    m_audio = RefObject(source);
    m_noAudio = !ReplaceByName(m_audio.get(), kAudioSourceName);
    // Kept in the pipeline, but out of its state changes until a recording links it: an
    // unlinked live source would stop the whole pipeline with a not-linked error.
    gst_element_set_locked_state(m_audio.get(), TRUE);
}

// Swaps in the camera and still filter, negotiates a format and links the camera side. It then
// connects the still filter to the renderer directly or through a tee. Any failing step returns an
// error and leaves the partly built graph to the caller.
HResult CCaptureGraph::BuildGraph(GstElement* camera, RecordFlag record)
{
    HResult hr = AddCameraAndStillFilter(camera);
    if (Failed(hr))
        return hr;
    // After a failed first pass, the still filter is re-added under its name and the retry order
    // is tried. The retry result is not checked, so a second failure links with any raw format.
    if (Failed(NegotiateFormat(false))) {
        if (!ReplaceByName(m_still.get(), kStillFilterName))
            return kHrFail;
        NegotiateFormat(true);
    }
    if (!LinkCameraToStillFilter())
        return kHrFail;
    m_presenter->SetVideoSize(LayoutVideoSize(), PreviewSize());

    ReleasePads();
    RemoveByName(kSmartTeeName);
    m_tee.reset();
    // A direct render is tried only for preview-only builds on a matching model; if it cannot be
    // set up, the tee path follows.
    m_directRender = record == RecordFlag::PreviewOnly && m_devices.IsDirectRenderModel(m_previewSize);
    if (m_directRender) {
        // One stream straight from the still filter to the renderer, no tee.
        if (CreateRenderer() && gst_element_link(m_still.get(), m_renderer.get()))
            return kHrOk;
        m_directRender = false;
    }
    m_tee = RefObject(MakeElement("tee"));
    if (!m_tee)
        return kHrFail;
    // The tee keeps streaming while its capture pad waits unlinked for a recording.
    g_object_set(m_tee.get(), "allow-not-linked", TRUE, nullptr);
    if (!ReplaceByName(m_tee.get(), kSmartTeeName) || !gst_element_link(m_still.get(), m_tee.get()))
        return kHrFail;
    // The first pad is for the recorder and the second for the preview; ReleasePads gives both
    // back.
    m_teeCapture.reset(gst_element_request_pad_simple(m_tee.get(), "src_%u"));
    m_teePreview.reset(gst_element_request_pad_simple(m_tee.get(), "src_%u"));
    // A renderer still in the pipeline, from an earlier build or the failed direct attempt, is
    // reused rather than rebuilt.
    if (!m_renderer || !GST_OBJECT_PARENT(m_renderer.get()))
        if (!CreateRenderer())
            return kHrFail;
    GstRef<GstPad> rendererInput(gst_element_get_static_pad(m_renderer.get(), "sink"));
    if (!m_teePreview || !rendererInput ||
        gst_pad_link(m_teePreview.get(), rendererInput.get()) != GST_PAD_LINK_OK)
        return kHrFail;
    FindAudioSource();
    return kHrOk;
}

void CCaptureGraph::ReleasePads()
{
    for (GstRef<GstPad>* pad : {&m_teePreview, &m_teeCapture}) {
        if (*pad && m_tee)
            gst_element_release_request_pad(m_tee.get(), pad->get());
        pad->reset();
    }
}

// Stops any run or recording, sets the pipeline to NULL and removes every element known by name,
// counting those it finds. The still filter and audio source members are not reset, so a later
// build reuses them.
int CCaptureGraph::RemoveAllFilters()
{
    if (!m_pipeline)
        return 0;
    if (m_running || m_writer->Active())
        Stop();
    gst_element_set_state(m_pipeline.get(), GST_STATE_NULL);
    ReleasePads();
    int removed = 0;
    for (const char* name : {kCameraFilterName, kAudioSourceName, kSmartTeeName, kWriterName,
                             kStillFilterName, kRendererName, kCameraFormatName, kDecoderName,
                             kConverterName}) {
        GstRef<GstElement> element(gst_bin_get_by_name(GST_BIN(m_pipeline.get()), name));
        if (element) {
            RemoveByName(name);
            ++removed;
        }
    }
    m_tee.reset();
    m_renderer.reset();
    m_videoSink.reset();
    m_camera.reset();
    m_cameraFormat.reset();
    m_decoder.reset();
    m_converter.reset();
    m_presenter->Frames().Clear();
    return removed;
}

void CCaptureGraph::RemoveCameraFilter()
{
    if (!m_pipeline)
        return;
    gst_element_set_state(m_pipeline.get(), GST_STATE_NULL);
    RemoveByName(kCameraFilterName);
    m_camera.reset();
}

// Both arguments are ignored: the rebuild is always preview-only and keeps the current window
// attachment. The layout is refreshed even when the build fails, and the build's result is
// returned.
HResult CCaptureGraph::Rebuild(int, int)
{
    RemoveAllFilters();
    GstElement* camera = m_devices.SelectCamera();
    if (!camera || !m_still)
        return kHrFail;
    const HResult hr = BuildGraph(camera, RecordFlag::PreviewOnly);
    LayOutVideo(AttachFlag::Keep);
    return hr;
}

HResult CCaptureGraph::Run()
{
    if (!m_pipeline || !m_renderer)
        return kHrFail;
    m_presenter->ShowPreview(true);
    // A window handle is given only to non-widget sinks that implement the video overlay.
    if (m_videoSink && !m_vmr9) {
        if (std::uintptr_t window = m_presenter->NativeWindowId(); window && GST_IS_VIDEO_OVERLAY(m_videoSink.get()))
            gst_video_overlay_set_window_handle(GST_VIDEO_OVERLAY(m_videoSink.get()), window);
    }
    const int errorsBefore = m_bridge->ErrorCount();
    const auto started = std::chrono::steady_clock::now();
    GstStateChangeReturn ret = gst_element_set_state(m_pipeline.get(), GST_STATE_PLAYING);
    if (ret != GST_STATE_CHANGE_FAILURE) {
        // The settling wait doubles as the check that the camera really started.
        ret = gst_element_get_state(m_pipeline.get(), nullptr, nullptr,
                                    std::chrono::nanoseconds(kRunSettleTime).count());
        std::this_thread::sleep_until(started + kRunSettleTime);
    }
    if (ret == GST_STATE_CHANGE_FAILURE || m_bridge->ErrorCount() != errorsBefore) {
        // A camera that fails to start is as good as gone: the next start rebuilds.
        m_deviceLost = m_bridge->ErrorCount() != errorsBefore || m_deviceLost;
        m_presenter->ShowMessage(kStrCameraCannotStart);
        Stop();
        return kHrFail;
    }
    m_presenter->ShowPreview(true);
    m_running = true;
    return kHrOk;
}

// Returns kHrFail when there is no pipeline or NULL cannot be reached; in that case the running
// flag and the frames are left as they were.
HResult CCaptureGraph::Stop()
{
    if (!m_pipeline)
        return kHrFail;
    // Stopping under a recording finishes the file first.
    if (m_writer->Active()) {
        m_writer->Stop();
        m_recording = false;
    }
    m_presenter->ShowPreview(false);
    if (gst_element_set_state(m_pipeline.get(), GST_STATE_NULL) == GST_STATE_CHANGE_FAILURE)
        return kHrFail;
    m_running = false;
    m_presenter->Frames().Clear();
    return kHrOk;
}

// Only errors are handled. A writer or microphone error during a recording marks the writer failed
// and posts kMsgRecordingFailed, at most once while m_writerFailureReported stays set. Any other
// error marks the device lost, ends the sound and posts kMsgDeviceLost, but only while running and
// not already lost.
void CCaptureGraph::OnBusMessage(GstMessage* message)
{
    if (GST_MESSAGE_TYPE(message) != GST_MESSAGE_ERROR) {
        return;
    }
    GError* error = nullptr;
    gchar* debug = nullptr;
    gst_message_parse_error(message, &error, &debug);
    // The owners free the parsed error and debug text on every return path.
    GErrorRef errorOwner(error);
    GCharRef debugOwner(debug);
    GstObject* source = GST_MESSAGE_SRC(message);
    // The writer's failure, or the microphone's that feeds only the writer, ends the
    // recording, not the preview.
    const bool fromMicrophone = source && m_audio && (source == GST_OBJECT(m_audio.get()) ||
                                                      gst_object_has_as_ancestor(source, GST_OBJECT(m_audio.get())));
    if (source && m_writer->Active() && (m_writer->MarkFailedIfWriter(message) || fromMicrophone)) {
        m_writer->MarkFailed();
        if (!m_writerFailureReported) {
            m_writerFailureReported = true;
            PostControllerMessage(m_controller, kMsgRecordingFailed);
        }
        return;
    }
    const bool fromCamera = m_camera && source &&
                            (source == GST_OBJECT(m_camera.get()) ||
                             gst_object_has_as_ancestor(source, GST_OBJECT(m_camera.get())));
    g_debug("capture graph error from %s: %s (%s)", source ? GST_OBJECT_NAME(source) : "?",
            error ? error->message : "", debug ? debug : "");
    // Any error while streaming ends in the lost-device state, whichever element failed: a
    // graph left running with a dead decoder or renderer would freeze the preview without a
    // word. The next Acquire rebuilds the whole graph.
    if (m_running && !m_deviceLost) {
        m_deviceLost = true;
        // The picture has ended: end the sound with it, not when the controller gets to it.
        m_writer->EndSound();
        // For a camera failure the failed element and text are not recorded, which tells a lost
        // camera apart from a broken element.
        if (!fromCamera) {
            m_failedElement = source ? GST_OBJECT_NAME(source) : "?";
            m_failureText = error && error->message ? error->message : "";
        }
        PostControllerMessage(m_controller, kMsgDeviceLost);
    }
}

void CCaptureGraph::LayOutVideo(AttachFlag attach)
{
    m_presenter->SetVideoSize(LayoutVideoSize(), PreviewSize());
    m_presenter->SetPreviewRect(m_previewRect, attach);
}

void CCaptureGraph::SetPreviewRect(VideoRect rect, AttachFlag attach)
{
    m_previewRect = rect;
    LayOutVideo(attach);
    m_presenter->ShowPreview(m_running);
}

int CCaptureGraph::FullScreen(bool on)
{
    m_presenter->FullScreen(on);
    return 1;
}

void CCaptureGraph::ShowFullScreenWindow() { m_presenter->ShowFullScreenWindow(); }

void CCaptureGraph::UpdatePreviewWindow() { m_presenter->Update(); }

FrameSize CCaptureGraph::PreviewSize() const
{
    // Each side falls back on its own, so a size of 0x720 is reported as 640x720.
    return {m_previewSize.width > 0 ? m_previewSize.width : 640,
            m_previewSize.height > 0 ? m_previewSize.height : 480};
}

GstElement* CCaptureGraph::CameraElement() const { return m_camera.get(); }

// Returns an empty vector when there is no still filter, the filter has no "snapshot" signal, or
// the signal returns no bytes; otherwise the bytes are copied and the GBytes released.
std::vector<std::uint8_t> CCaptureGraph::SnapshotFromFilter()
{
    std::vector<std::uint8_t> dib;
    if (!m_still || !g_signal_lookup("snapshot", G_OBJECT_TYPE(m_still.get())))
        return dib;
    GBytes* bytes = nullptr;
    g_signal_emit_by_name(m_still.get(), "snapshot", &bytes);
    if (!bytes)
        return dib;
    gsize size = 0;
    const auto* data = static_cast<const std::uint8_t*>(g_bytes_get_data(bytes, &size));
    dib.assign(data, data + size);
    g_bytes_unref(bytes);
    return dib;
}

// Builds a 32-bit bottom-up DIB from the latest preview frame when that frame is BGRx at the full
// preview size. A scaled frame defers to the still filter, and anything else gives an empty
// vector.
std::vector<std::uint8_t> CCaptureGraph::SnapshotFromRenderer()
{
    std::vector<std::uint8_t> dib;
    SampleRef sample = m_presenter->Frames().Latest();
    GstVideoInfo info;
    if (!sample || !gst_video_info_from_caps(&info, gst_sample_get_caps(sample.get())) ||
        GST_VIDEO_INFO_FORMAT(&info) != GST_VIDEO_FORMAT_BGRx)
        return dib;
    // The preview is scaled to the window; a capture is always the camera's full size. The
    // ruler is stamped on the saved picture anyway, so the still filter's frame does.
    const FrameSize full = PreviewSize();
    if (GST_VIDEO_INFO_WIDTH(&info) != full.width || GST_VIDEO_INFO_HEIGHT(&info) != full.height)
        return SnapshotFromFilter();
    GstVideoFrame frame;
    if (!gst_video_frame_map(&frame, &info, gst_sample_get_buffer(sample.get()), GST_MAP_READ))
        return dib;
    const int width = GST_VIDEO_INFO_WIDTH(&info);
    const int height = GST_VIDEO_INFO_HEIGHT(&info);
    // For 640x480, a row is 2560 bytes and the image 1,228,800 bytes, placed after the header.
    const size_t row = static_cast<size_t>(width) * 4;
    BitmapInfoHeader header;
    header.biWidth = width;
    header.biHeight = height;   // bottom-up rows
    header.biBitCount = 32;
    header.biCompression = kBiRgb;
    header.biSizeImage = static_cast<std::uint32_t>(row * static_cast<size_t>(height));
    dib.resize(sizeof header + header.biSizeImage);
    WriteBitmapInfoHeader(header, dib.data());
    const auto* src = static_cast<const std::uint8_t*>(GST_VIDEO_FRAME_PLANE_DATA(&frame, 0));
    const int stride = GST_VIDEO_FRAME_PLANE_STRIDE(&frame, 0);
    // Source row y lands at DIB row height-1-y. Only width*4 bytes are copied per row, so any
    // stride padding is skipped.
    for (int y = 0; y < height; ++y)   // bottom-up rows
        std::memcpy(&dib[sizeof header + row * static_cast<size_t>(height - 1 - y)],
                    src + static_cast<ptrdiff_t>(y) * stride, row);
    gst_video_frame_unmap(&frame);
    return dib;
}

} // namespace camlyn
