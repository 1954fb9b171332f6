#pragma once
// CCaptureGraph: the capture engine. One GstPipeline joins the selected camera ("OT Video
// Capture Filter"), the still filter ("Zorvo Still Image Capture Filter"), the tee
// ("Smart Tee") whose preview branch feeds the renderer ("Microsoft VMR 9") and whose capture
// branch is left for the recording writer, and the audio source ("Audio Source Filter"), kept
// in the pipeline but out of the stream until a recording needs it.
//
// Owned by the main controller, used on the UI thread only. The engine owns the camera list,
// the pipeline and its elements, the event bridge and the preview windows (through the
// PreviewPresenter it is given). Results are HRESULT-style codes (CaptureResult.h).

#include "capture/CaptureDevices.h"
#include "capture/CaptureFormat.h"
#include "capture/CaptureGeometry.h"
#include "capture/CaptureResult.h"
#include "capture/GstHandles.h"
#include "capture/PreviewPresenter.h"
#include "stillfilter/registry/StillFilterNames.h"
#include "capture/RulerOverlay.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class QObject;

namespace camlyn {

class CaptureEventBridge;
class RecordingBin;

enum class RecordFlag { PreviewOnly, Record };

// Graph names of the elements, for find-by-name and remove-by-name.
inline constexpr const char* kCameraFilterName = "OT Video Capture Filter";
inline constexpr const char* kStillFilterName = kStillFilterGraphName;
inline constexpr const char* kSmartTeeName = "Smart Tee";
inline constexpr const char* kRendererName = "Microsoft VMR 9";
inline constexpr const char* kWriterName = "Microsoft WMF Writer";
inline constexpr const char* kAudioSourceName = "Audio Source Filter";
inline constexpr const char* kCameraFormatName = "Camera Format";
inline constexpr const char* kDecoderName = "MJPEG Decompressor";
inline constexpr const char* kConverterName = "Color Space Converter";
inline constexpr const char* kPreviewSizeName = "Preview Size";

// The still filter's element factory.
inline constexpr const char* kStillFilterFactory = kStillFilterFactoryName;

struct CaptureGraphOptions {
    // Element factory of the still filter; a factory that does not exist makes
    // initialisation fail with kHrNoStillFilter.
    std::string stillFilterFactory = kStillFilterFactory;
};

class CCaptureGraph {
public:
    // `controller` receives message 1330 (device lost); `presenter` shows the video and is
    // owned by the engine from now on. No pipeline yet.
    CCaptureGraph(QObject* controller, std::unique_ptr<PreviewPresenter> presenter,
                  VideoRect previewRect, CaptureGraphOptions options = {});
    ~CCaptureGraph();
    CCaptureGraph(const CCaptureGraph&) = delete;
    CCaptureGraph& operator=(const CCaptureGraph&) = delete;

    // Initialise with the preview attached to the owner window.
    HResult Open();
    // Stops, builds the graph and lays the video out over the preview rectangle. Any build
    // failure gives kHrGraphInitFailed (LastInitResult tells which); an empty camera list
    // after a build gives kHrFail.
    HResult Initialise(AttachFlag attach, RecordFlag record);
    // The steps of the graph initialisation: kHrNoCamera, kHrNoStillFilter,
    // kHrNoCameraFilter, or the build's result.
    HResult InitGraph(RecordFlag record);
    HResult LastInitResult() const { return m_lastInitResult; }

    // Starts the preview; on failure shows message 31049, stops and returns the error.
    HResult Run();
    HResult Stop();
    bool IsRunning() const { return m_running; }

    // Takes every element out of the pipeline (before a rebuild). Returns how many.
    int RemoveAllFilters();
    // Takes the camera out of the pipeline (after it was lost).
    void RemoveCameraFilter();
    // Builds the graph again for the stored selection and preview size (after the options
    // dialog stored a new size). The arguments are not used beyond that.
    HResult Rebuild(int width, int height);

    void SetPreviewRect(VideoRect rect, AttachFlag attach);
    VideoRect PreviewRect() const { return m_previewRect; }
    int FullScreen(bool on);
    void ShowFullScreenWindow();
    void UpdatePreviewWindow();
    PreviewPresenter& Presenter() { return *m_presenter; }

    // The negotiated preview size (640x480 when not positive), its reduced aspect ratio and
    // the size the layout works with.
    FrameSize PreviewSize() const;
    AspectRatio Aspect() const { return m_aspect; }
    FrameSize LayoutVideoSize() const { return VideoSizeForLayout(PreviewSize(), m_aspect); }
    // The caps the camera was asked for (null before a successful negotiation).
    const GstCaps* NegotiatedCaps() const { return m_negotiatedCaps.get(); }

    // Set when the camera failed while streaming; the controller reads and clears it and the
    // next preview start rebuilds the graph.
    bool DeviceLost() const { return m_deviceLost; }
    void ClearDeviceLost()
    {
        m_deviceLost = false;
        m_failedElement.clear();
    }
    // The element other than the camera whose error stopped the streaming graph, with its
    // error text; both empty when the camera itself failed (or nothing did).
    const std::string& FailedElement() const { return m_failedElement; }
    const std::string& FailureText() const { return m_failureText; }

    // The current frame from the still filter as a packed bottom-up DIB (header, colours,
    // rows). Empty when the filter has no frame or cannot convert it.
    std::vector<std::uint8_t> SnapshotFromFilter();
    // The frame the renderer shows, as a 32-bit bottom-up DIB; empty when none.
    std::vector<std::uint8_t> SnapshotFromRenderer();

    // The camera list.
    CaptureDevices& Devices() { return m_devices; }
    int CameraCount() const { return m_devices.Count(); }
    bool RemoveCamera(int index) { return m_devices.RemoveCamera(index); }
    const CaptureDevice* CurrentDevice() const { return m_devices.Current(); }

    // Pieces the recording and the property pages work on (borrowed; null when absent).
    GstElement* Pipeline() const { return m_pipeline.get(); }
    GstElement* StillFilter() const { return m_still.get(); }
    GstElement* CameraElement() const;
    GstPad* TeeCapturePad() const { return m_teeCapture.get(); }
    GstElement* AudioSource() const { return m_audio.get(); }
    bool NoAudio() const { return m_noAudio; }
    bool UsesWidgetRenderer() const { return m_vmr9; }
    bool IsDirectRender() const { return m_directRender; }

    // Recording: the writer joins the running graph (the preview runs on) and writes `file`.
    // Refused (false) without a file name or a running graph; a start that fails leaves
    // nothing recording. Without a microphone the video has no sound.
    bool StartRecording(const std::string& file, int width, int height, int framesPerSecond,
                        int quality);
    // Ends the recording: the file is finished (up to 5 s) and the preview runs on. True when
    // the file was finished cleanly.
    bool StopRecording();
    bool IsRecording() const;
    // Set from the writer's first error (disk full, size limit) until the next start.
    bool RecordingFailed() const;

    // The live ruler (widget renderer only; with the legacy renderer it is not available
    // and the calls do nothing). SelectRuler refuses (kHrFail) an index other than 0 or 1.
    bool RulerAvailable() const { return m_ruler.Available(); }
    HResult SelectRuler(int index);
    void ShowRuler(bool visible);
    HResult MoveRuler(float x, float y);
    void RulerMouse(int x, int y, VideoRect video);
    const RulerOverlay& Ruler() const { return m_ruler; }

private:
    HResult BuildGraph(GstElement* camera, RecordFlag record);
    HResult AddCameraAndStillFilter(GstElement* camera);
    HResult NegotiateFormat(bool retry);
    bool LinkCameraToStillFilter();
    bool CreateRenderer();
    void FindAudioSource();
    void EnsurePipeline();
    void ReleasePads();
    bool ReplaceByName(GstElement* element, const char* name);
    void RemoveByName(const char* name);
    void OnBusMessage(GstMessage* message);
    void LayOutVideo(AttachFlag attach);
    bool RebuildsForRecording();
    void CreateOverlay();

    QObject* m_controller;
    CaptureGraphOptions m_options;
    std::unique_ptr<PreviewPresenter> m_presenter;
    CaptureDevices m_devices;

    GstRef<GstElement> m_pipeline;
    std::unique_ptr<CaptureEventBridge> m_bridge;
    std::unique_ptr<RecordingBin> m_writer;   // the bus observer uses it: lives as long
    GstRef<GstElement> m_camera;
    GstRef<GstElement> m_cameraFormat;
    GstRef<GstElement> m_decoder;
    GstRef<GstElement> m_converter;
    GstRef<GstElement> m_still;
    GstRef<GstElement> m_tee;
    GstRef<GstElement> m_renderer;
    GstRef<GstElement> m_videoSink;   // appsink or ximagesink inside the renderer
    GstRef<GstElement> m_audio;
    GstRef<GstPad> m_teePreview;
    GstRef<GstPad> m_teeCapture;
    CapsRef m_negotiatedCaps;

    bool m_vmr9 = false;
    bool m_running = false;
    bool m_recording = false;
    bool m_directRender = false;
    bool m_noAudio = false;
    bool m_deviceLost = false;
    bool m_writerFailureReported = false;
    std::string m_failedElement;
    std::string m_failureText;
    HResult m_lastInitResult = kHrOk;
    VideoRect m_previewRect;
    RulerOverlay m_ruler;
    FrameSize m_previewSize{640, 480};
    AspectRatio m_aspect{4, 3};
};

} // namespace camlyn
