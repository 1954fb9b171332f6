/*
 * CStillCaptureFilter, factory "tessio" (long name "Zorvo Capture Still Image Filter").
 *
 * An in-place passthrough video filter placed right behind the camera. Video leaves it
 * unchanged; on request it hands out the current frame as a packed device-independent
 * bitmap (40-byte header, colour table or masks where the format has them, bottom-up rows
 * padded to 4 bytes) or writes that bitmap to a BMP file.
 *
 *   GST_PLUGIN_PATH=<program folder> gst-launch-1.0 videotestsrc num-buffers=100 ! \
 *       video/x-raw,format=YUY2,width=640,height=480 ! \
 *       tessio name="Zorvo Still Image Capture Filter" location=/tmp/still.bmp ! fakesink
 *
 * Property
 *   location (string): the BMP file of save-snapshot; default Capture.bmp in the user's
 *   Pictures folder.
 * Action signals
 *   GBytes* snapshot (): the bitmap of the current frame, owned by the caller
 *   (g_bytes_unref); NULL when the input is not linked, when no readable frame is at hand,
 *   when memory runs out or when the frame's format has no conversion.
 *   gint save-snapshot (): writes the snapshot to `location`; 0 on success, 1 on failure.
 *   The element shows no window; the property page reports the outcome.
 *
 * Frames kept: while PLAYING one reference to the latest buffer and nothing more; the
 * copy happens only when a snapshot is asked for. On PAUSED a private copy (the held
 * frame) is made, of a preroll frame when it is asked for or the stream stops; on READY
 * the reference is dropped and the held frame stays. Holding a
 * buffer costs the producer one buffer of its pool, so the element adds one to the
 * minimum buffer count of the allocation query; when the producer's pool is bounded and
 * leaves no buffer beyond what downstream and this element keep, every frame is copied
 * into the held frame instead and no reference is kept.
 *
 * Threads: buffers arrive on the streaming thread, state changes on the application's
 * thread, signals from any thread. The element's own mutex guards everything below except
 * the slot of the latest buffer, which the streaming thread swaps atomically while playing;
 * the mutex is never held while a lock of GStreamer's base classes is taken.
 */

#include "stillfilter/StillCaptureFilter.h"

#include "stillfilter/convert/BmpFile.h"
#include "stillfilter/convert/DibConvert.h"
#include "stillfilter/convert/FrameLayout.h"
#include "stillfilter/convert/HeldFrame.h"
#include "stillfilter/registry/StillFilterNames.h"

#include <gst/video/video.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

GST_DEBUG_CATEGORY_STATIC(tessio_debug);
#define GST_CAT_DEFAULT tessio_debug

namespace {

using camlyn::FrameSubtype;

constexpr char kInvalidSampleMessage[] = "Kelvora: Invalid MediaSample Pointer\n";

#define TESSIO_FORMATS "{ YUY2, YVYU, YV12, I420, UYVY, VYUY, YVU9, RGB8P, RGB15, RGB16, BGR, BGRx, BGRA }"

GstStaticPadTemplate sinkTemplate = GST_STATIC_PAD_TEMPLATE(
    "sink", GST_PAD_SINK, GST_PAD_ALWAYS, GST_STATIC_CAPS(GST_VIDEO_CAPS_MAKE(TESSIO_FORMATS)));
GstStaticPadTemplate srcTemplate = GST_STATIC_PAD_TEMPLATE(
    "src", GST_PAD_SRC, GST_PAD_ALWAYS, GST_STATIC_CAPS(GST_VIDEO_CAPS_MAKE(TESSIO_FORMATS)));

enum { PROP_0, PROP_LOCATION };

FrameSubtype SubtypeOf(GstVideoFormat format) {
  switch (format) {
  case GST_VIDEO_FORMAT_YUY2: return FrameSubtype::Yuy2;
  case GST_VIDEO_FORMAT_YVYU: return FrameSubtype::Yvyu;
  case GST_VIDEO_FORMAT_YV12: return FrameSubtype::Yv12;
  case GST_VIDEO_FORMAT_I420: return FrameSubtype::I420;
  case GST_VIDEO_FORMAT_UYVY: return FrameSubtype::Uyvy;
  case GST_VIDEO_FORMAT_VYUY: return FrameSubtype::Vyuy;
  case GST_VIDEO_FORMAT_YVU9: return FrameSubtype::Yvu9;
  case GST_VIDEO_FORMAT_RGB8P: return FrameSubtype::Rgb8;
  case GST_VIDEO_FORMAT_RGB15: return FrameSubtype::Rgb555;
  case GST_VIDEO_FORMAT_RGB16: return FrameSubtype::Rgb565;
  case GST_VIDEO_FORMAT_BGR: return FrameSubtype::Rgb24;
  case GST_VIDEO_FORMAT_BGRx: return FrameSubtype::Rgb32;
  case GST_VIDEO_FORMAT_BGRA: return FrameSubtype::Argb32;
  default: return FrameSubtype::None;
  }
}

std::string DefaultLocation() {
  const char* pictures = g_get_user_special_dir(G_USER_DIRECTORY_PICTURES);
  gchar* path = pictures ? g_build_filename(pictures, "Capture.bmp", nullptr)
                         : g_build_filename(g_get_home_dir(), "Pictures", "Capture.bmp", nullptr);
  std::string result = path;
  g_free(path);
  return result;
}

struct FilterState {
  std::mutex lock;
  // The reference to the newest buffer while frames are not copied. Whoever takes the
  // pointer out of the slot owns that reference; the streaming thread swaps it without the
  // lock.
  std::atomic<GstBuffer*> latest{nullptr};
  GstVideoInfo info;
  FrameSubtype subtype = FrameSubtype::None;
  camlyn::CHeldFrame held;
  bool heldIsLatest = false; // copying every frame: the held frame is the newest one
  std::vector<uint8_t> scratch; // frames whose planes need rearranging
  std::string location = DefaultLocation();
  guint buffersNeeded = 1;        // downstream's minimum plus our one, as told upstream
  GstBufferPool* pool = nullptr;  // the producer pool last judged
  bool copyEveryFrame = false;
  // In PAUSED (or entering it): every frame is copied, as no other may follow. Kept here so
  // the streaming thread need not take the object lock to read the element's state.
  bool paused = false;
  // A frame came while paused and is only referenced so far; it is copied when a snapshot
  // asks for it or when the stream stops, not on arrival: a stream that is about to play
  // would otherwise pay a whole-frame copy for each frame until the element plays too.
  bool pausedFrameUncopied = false;
  // Lock-free mirrors for the streaming thread: neither paused nor copying every frame, and
  // the pool judged last (compared, never used).
  std::atomic<bool> swapOnly{false};
  std::atomic<GstBufferPool*> judgedPool{nullptr};
};

} // namespace

struct _CStillCaptureFilter {
  GstBaseTransform parent;
  FilterState* state;
};

G_DEFINE_TYPE(CStillCaptureFilter, c_still_capture_filter, GST_TYPE_BASE_TRANSFORM)

namespace {

// Drops the reference to the latest buffer, if any.
void DropLatest(FilterState& st) {
  if (GstBuffer* buffer = st.latest.exchange(nullptr)) gst_buffer_unref(buffer);
}

// Makes `buffer` the latest one, taking a reference.
void ReplaceLatest(FilterState& st, GstBuffer* buffer) {
  if (GstBuffer* previous = st.latest.exchange(gst_buffer_ref(buffer))) gst_buffer_unref(previous);
}

// Puts back a reference taken out of the slot, unless a newer buffer has come meanwhile.
void PutBackLatest(FilterState& st, GstBuffer* buffer) {
  GstBuffer* expected = nullptr;
  if (!st.latest.compare_exchange_strong(expected, buffer)) gst_buffer_unref(buffer);
}

// Called with the lock held whenever `paused` or `copyEveryFrame` changes.
void UpdateSwapOnly(FilterState& st) { st.swapOnly.store(!st.paused && !st.copyEveryFrame); }

void SetJudgedPool(FilterState& st, GstBufferPool* pool) {
  gst_object_replace(reinterpret_cast<GstObject**>(&st.pool), GST_OBJECT_CAST(pool));
  st.judgedPool.store(pool);
}

void LogInvalidSample(CStillCaptureFilter* self) {
  GST_CAT_WARNING_OBJECT(tessio_debug, self, "%s", kInvalidSampleMessage);
}

// Copies `buffer` into the held frame, using the negotiated format. Called with the lock
// held. False (after the debug message) when the buffer cannot be read as such a frame.
bool CopyBufferIntoHeld(CStillCaptureFilter* self, FilterState& st, GstBuffer* buffer) {
  if (st.subtype == FrameSubtype::None) {
    LogInvalidSample(self);
    return false;
  }
  GstVideoFrame frame;
  if (!gst_video_frame_map(&frame, &st.info, buffer, GST_MAP_READ)) {
    LogInvalidSample(self);
    return false;
  }
  const int width = GST_VIDEO_INFO_WIDTH(&st.info);
  const int height = GST_VIDEO_INFO_HEIGHT(&st.info);
  const camlyn::FrameLayout layout = camlyn::LayoutForFrame(st.subtype, width, height);
  if (!layout.valid) {
    // A size whose chroma rows do not pair up with luma rows: passed on, but not convertible.
    st.held.Clear();
    gst_video_frame_unmap(&frame);
    return true;
  }

  camlyn::PlaneView planes[3];
  planes[0] = {static_cast<const uint8_t*>(GST_VIDEO_FRAME_PLANE_DATA(&frame, 0)),
               size_t(GST_VIDEO_FRAME_PLANE_STRIDE(&frame, 0))};
  if (layout.planes == 3) {
    const bool vFirst = st.subtype == FrameSubtype::Yv12 || st.subtype == FrameSubtype::Yvu9;
    const int first = vFirst ? GST_VIDEO_COMP_V : GST_VIDEO_COMP_U;
    const int second = vFirst ? GST_VIDEO_COMP_U : GST_VIDEO_COMP_V;
    planes[1] = {static_cast<const uint8_t*>(GST_VIDEO_FRAME_COMP_DATA(&frame, first)),
                 size_t(GST_VIDEO_FRAME_COMP_STRIDE(&frame, first))};
    planes[2] = {static_cast<const uint8_t*>(GST_VIDEO_FRAME_COMP_DATA(&frame, second)),
                 size_t(GST_VIDEO_FRAME_COMP_STRIDE(&frame, second))};
  }

  const auto* mapStart = static_cast<const uint8_t*>(frame.map[0].data);
  const size_t available = frame.map[0].size - size_t(planes[0].data - mapStart);
  camlyn::VideoSample sample;
  sample.subtype = st.subtype;
  sample.header = camlyn::HeaderForFrame(st.subtype, width, height, layout);
  sample.sourceRectWidth = width;
  if (camlyn::PlanesMatchLayout(layout, planes) && available >= layout.size) {
    sample.data = planes[0].data;
  } else {
    st.scratch.resize(layout.size);
    camlyn::PackFramePlanes(layout, planes, st.scratch.data());
    sample.data = st.scratch.data();
  }
  sample.length = layout.size;

  std::array<uint8_t, camlyn::kColourAreaBytes> colours{};
  if (st.subtype == FrameSubtype::Rgb8) {
    // The palette is 256 native-endian ARGB words, i.e. B, G, R, A bytes; a colour table
    // entry wants its fourth byte zero.
    const auto* palette = static_cast<const uint8_t*>(GST_VIDEO_FRAME_PLANE_DATA(&frame, 1));
    std::memcpy(colours.data(), palette, colours.size());
    for (size_t i = 3; i < colours.size(); i += 4) colours[i] = 0;
  } else if (st.subtype == FrameSubtype::Rgb555 || st.subtype == FrameSubtype::Rgb565) {
    const bool is565 = st.subtype == FrameSubtype::Rgb565;
    const uint32_t masks[3] = {is565 ? 0xF800u : 0x7C00u, is565 ? 0x07E0u : 0x03E0u, 0x001Fu};
    std::memcpy(colours.data(), masks, sizeof masks);
  }
  sample.colours = colours.data();
  sample.colourBytes = colours.size();

  const bool copied = st.held.CopySample(sample);
  gst_video_frame_unmap(&frame);
  if (!copied) LogInvalidSample(self);
  return copied;
}

// Makes the held frame the frame that came while paused, if it is not yet. Called with the
// lock held.
void CopyPausedFrame(CStillCaptureFilter* self, FilterState& st) {
  if (!st.pausedFrameUncopied) return;
  st.pausedFrameUncopied = false;
  GstBuffer* latest = st.latest.exchange(nullptr);
  if (!latest) return;
  if (CopyBufferIntoHeld(self, st, latest))
    PutBackLatest(st, latest);
  else
    gst_buffer_unref(latest);
}

// Decides, once per producer pool, whether holding a reference could starve that pool.
void JudgeProducerPool(CStillCaptureFilter* self, FilterState& st, GstBuffer* buffer) {
  GstBufferPool* pool = buffer->pool;
  if (pool == st.pool) return;
  SetJudgedPool(st, pool);
  bool copy = false;
  if (pool) {
    GstStructure* config = gst_buffer_pool_get_config(pool);
    guint minBuffers = 0, maxBuffers = 0;
    gst_buffer_pool_config_get_params(config, nullptr, nullptr, &minBuffers, &maxBuffers);
    gst_structure_free(config);
    // A bounded pool must keep at least one buffer for the producer beyond what
    // downstream and we hold, or the producer waits for a buffer that never comes back.
    copy = maxBuffers != 0 && maxBuffers <= st.buffersNeeded;
    GST_CAT_INFO_OBJECT(tessio_debug, self, "producer pool %" GST_PTR_FORMAT " holds %u..%u buffers, "
                        "we need %u: %s", pool, minBuffers, maxBuffers, st.buffersNeeded,
                        copy ? "copying every frame" : "keeping a reference");
  }
  if (copy != st.copyEveryFrame) {
    st.copyEveryFrame = copy;
    st.heldIsLatest = false;
    UpdateSwapOnly(st);
    DropLatest(st);
  }
}

bool IsState(CStillCaptureFilter* self, GstState wanted) {
  GST_OBJECT_LOCK(self);
  const bool result = GST_STATE(self) == wanted;
  GST_OBJECT_UNLOCK(self);
  return result;
}

// The bitmap of the current frame into `dib`; false when there is none (see the top).
bool TakeSnapshot(CStillCaptureFilter* self, std::vector<uint8_t>& dib) {
  GstBaseTransform* trans = GST_BASE_TRANSFORM(self);
  FilterState& st = *self->state;
  if (!gst_pad_is_linked(trans->sinkpad)) {
    GST_CAT_INFO_OBJECT(tessio_debug, self, "snapshot: input not linked");
    return false;
  }
  const bool playing = IsState(self, GST_STATE_PLAYING);
  if (playing) {
    const GstFlowReturn last = gst_pad_get_last_flow_return(trans->srcpad);
    const bool mayStream = gst_pad_is_linked(trans->srcpad) && !GST_PAD_IS_FLUSHING(trans->sinkpad) &&
                           last != GST_FLOW_NOT_LINKED && last > GST_FLOW_NOT_NEGOTIATED;
    if (!mayStream) {
      GST_CAT_INFO_OBJECT(tessio_debug, self, "snapshot: the stream cannot flow");
      return false;
    }
  }

  std::lock_guard<std::mutex> guard(st.lock);
  if (playing) {
    if (st.copyEveryFrame) {
      if (!st.heldIsLatest) return false;
    } else {
      // Taken out while copying; a frame arriving meanwhile waits for the lock.
      GstBuffer* latest = st.latest.exchange(nullptr);
      if (!latest) {
        GST_CAT_INFO_OBJECT(tessio_debug, self, "snapshot: no frame yet");
        return false;
      }
      if (!CopyBufferIntoHeld(self, st, latest)) {
        gst_buffer_unref(latest);
        return false;
      }
      PutBackLatest(st, latest);
    }
  } else {
    CopyPausedFrame(self, st);
  }
  const camlyn::ConvertStatus status = camlyn::ConvertHeldFrame(st.held, dib);
  if (status == camlyn::ConvertStatus::Failed)
    GST_CAT_WARNING_OBJECT(tessio_debug, self, "snapshot: the frame could not be converted");
  return status == camlyn::ConvertStatus::Converted;
}

GBytes* OnSnapshot(CStillCaptureFilter* self) {
  auto* dib = new std::vector<uint8_t>;
  if (!TakeSnapshot(self, *dib)) {
    delete dib;
    return nullptr;
  }
  return g_bytes_new_with_free_func(dib->data(), dib->size(),
                                    [](gpointer p) { delete static_cast<std::vector<uint8_t>*>(p); }, dib);
}

gint OnSaveSnapshot(CStillCaptureFilter* self) {
  std::vector<uint8_t> dib;
  if (!TakeSnapshot(self, dib)) return 1;
  std::string location;
  {
    std::lock_guard<std::mutex> guard(self->state->lock);
    location = self->state->location;
  }
  return camlyn::WriteDibToBmpFile(dib.data(), dib.size(), location) ? 0 : 1;
}

// Runs for every frame, so the common case (playing, keeping a reference) takes no lock:
// one reference and one pointer swap, as cheap as a plain passthrough.
GstFlowReturn TransformIp(GstBaseTransform* trans, GstBuffer* buffer) {
  auto* self = C_STILL_CAPTURE_FILTER(trans);
  FilterState& st = *self->state;
  if (G_LIKELY(st.swapOnly.load(std::memory_order_acquire) &&
               buffer->pool == st.judgedPool.load(std::memory_order_relaxed))) {
    GstBuffer* previous = st.latest.exchange(gst_buffer_ref(buffer));
    if (G_LIKELY(previous != nullptr)) {
      gst_buffer_unref(previous);
    } else {
      // The first frame, or a snapshot is copying the frame it took out: wait until it is
      // done, so the producer never has more than this frame and that one out.
      std::lock_guard<std::mutex> guard(st.lock);
    }
    return GST_FLOW_OK;
  }
  std::lock_guard<std::mutex> guard(st.lock);
  JudgeProducerPool(self, st, buffer);
  if (st.copyEveryFrame) {
    st.heldIsLatest = CopyBufferIntoHeld(self, st, buffer);
  } else {
    ReplaceLatest(st, buffer);
    // A paused stream sends its preroll frame only once: it is kept (copied later).
    if (st.paused) st.pausedFrameUncopied = true;
  }
  return GST_FLOW_OK;
}

gboolean SetCaps(GstBaseTransform* trans, GstCaps* incaps, GstCaps* outcaps) {
  auto* self = C_STILL_CAPTURE_FILTER(trans);
  GstVideoInfo info;
  if (!gst_video_info_from_caps(&info, incaps)) return FALSE;
  FilterState& st = *self->state;
  std::lock_guard<std::mutex> guard(st.lock);
  st.info = info;
  st.subtype = SubtypeOf(GST_VIDEO_INFO_FORMAT(&info));
  // The reference belongs to the old format; the held frame carries its own.
  DropLatest(st);
  st.heldIsLatest = false;
  return TRUE;
}

gboolean ProposeAllocation(GstBaseTransform* trans, GstQuery* decideQuery, GstQuery* query) {
  auto* self = C_STILL_CAPTURE_FILTER(trans);
  // Passthrough: the parent asks downstream first.
  GST_BASE_TRANSFORM_CLASS(c_still_capture_filter_parent_class)->propose_allocation(trans, decideQuery, query);

  guint needed = 1;
  const guint pools = gst_query_get_n_allocation_pools(query);
  if (pools == 0) {
    GstCaps* caps = nullptr;
    gst_query_parse_allocation(query, &caps, nullptr);
    GstVideoInfo info;
    const guint size = caps && gst_video_info_from_caps(&info, caps) ? guint(GST_VIDEO_INFO_SIZE(&info)) : 0;
    gst_query_add_allocation_pool(query, nullptr, size, 1, 0);
  }
  for (guint i = 0; i < pools; ++i) {
    GstBufferPool* pool = nullptr;
    guint size = 0, minBuffers = 0, maxBuffers = 0;
    gst_query_parse_nth_allocation_pool(query, i, &pool, &size, &minBuffers, &maxBuffers);
    ++minBuffers;
    if (maxBuffers != 0 && maxBuffers < minBuffers) maxBuffers = minBuffers;
    gst_query_set_nth_allocation_pool(query, i, pool, size, minBuffers, maxBuffers);
    needed = std::max(needed, minBuffers);
    if (pool) gst_object_unref(pool);
  }

  FilterState& st = *self->state;
  std::lock_guard<std::mutex> guard(st.lock);
  st.buffersNeeded = needed;
  // The producer is about to set up its buffers again; give ours back.
  DropLatest(st);
  SetJudgedPool(st, nullptr);
  return TRUE;
}

void SetPaused(FilterState& st, bool paused) {
  std::lock_guard<std::mutex> guard(st.lock);
  st.paused = paused;
  UpdateSwapOnly(st);
}

GstStateChangeReturn ChangeState(GstElement* element, GstStateChange transition) {
  auto* self = C_STILL_CAPTURE_FILTER(element);
  GstBaseTransform* trans = GST_BASE_TRANSFORM(element);
  FilterState& st = *self->state;
  switch (transition) {
  case GST_STATE_CHANGE_READY_TO_PAUSED:
    SetPaused(st, true);
    break;
  case GST_STATE_CHANGE_PLAYING_TO_PAUSED: {
    std::lock_guard<std::mutex> guard(st.lock);
    st.paused = true;
    st.pausedFrameUncopied = false;
    UpdateSwapOnly(st);
    if (gst_pad_is_linked(trans->sinkpad) && gst_pad_is_linked(trans->srcpad)) {
      if (GstBuffer* latest = st.latest.exchange(nullptr)) {
        if (CopyBufferIntoHeld(self, st, latest))
          PutBackLatest(st, latest);
        else
          gst_buffer_unref(latest);
      }
    }
    break;
  }
  case GST_STATE_CHANGE_PAUSED_TO_READY: {
    std::lock_guard<std::mutex> guard(st.lock);
    CopyPausedFrame(self, st); // the held frame outlives the reference
    DropLatest(st);
    SetJudgedPool(st, nullptr);
    st.heldIsLatest = false;
    break;
  }
  default:
    break;
  }
  const GstStateChangeReturn result =
      GST_ELEMENT_CLASS(c_still_capture_filter_parent_class)->change_state(element, transition);
  // Leaving PAUSED only once the parent is done, so no frame of the paused stream goes
  // uncopied; a failed change into PAUSED leaves the element where it was.
  if (transition == GST_STATE_CHANGE_PAUSED_TO_PLAYING || transition == GST_STATE_CHANGE_PAUSED_TO_READY ||
      (transition == GST_STATE_CHANGE_READY_TO_PAUSED && result == GST_STATE_CHANGE_FAILURE))
    SetPaused(st, false);
  return result;
}

void SetProperty(GObject* object, guint id, const GValue* value, GParamSpec* pspec) {
  auto* self = C_STILL_CAPTURE_FILTER(object);
  if (id != PROP_LOCATION) {
    G_OBJECT_WARN_INVALID_PROPERTY_ID(object, id, pspec);
    return;
  }
  const char* location = g_value_get_string(value);
  std::lock_guard<std::mutex> guard(self->state->lock);
  self->state->location = location ? location : "";
}

void GetProperty(GObject* object, guint id, GValue* value, GParamSpec* pspec) {
  auto* self = C_STILL_CAPTURE_FILTER(object);
  if (id != PROP_LOCATION) {
    G_OBJECT_WARN_INVALID_PROPERTY_ID(object, id, pspec);
    return;
  }
  std::lock_guard<std::mutex> guard(self->state->lock);
  g_value_set_string(value, self->state->location.c_str());
}

void Finalize(GObject* object) {
  auto* self = C_STILL_CAPTURE_FILTER(object);
  DropLatest(*self->state);
  SetJudgedPool(*self->state, nullptr);
  delete self->state;
  G_OBJECT_CLASS(c_still_capture_filter_parent_class)->finalize(object);
}

} // namespace

static void c_still_capture_filter_class_init(CStillCaptureFilterClass* klass) {
  GST_DEBUG_CATEGORY_INIT(tessio_debug, camlyn::kStillFilterFactoryName, 0, "Zorvo still image filter");
  auto* objectClass = G_OBJECT_CLASS(klass);
  auto* elementClass = GST_ELEMENT_CLASS(klass);
  auto* transClass = GST_BASE_TRANSFORM_CLASS(klass);

  objectClass->set_property = SetProperty;
  objectClass->get_property = GetProperty;
  objectClass->finalize = Finalize;
  g_object_class_install_property(
      objectClass, PROP_LOCATION,
      g_param_spec_string("location", "Location", "BMP file written by save-snapshot", nullptr,
                          GParamFlags(G_PARAM_READWRITE | G_PARAM_STATIC_STRINGS)));

  g_signal_new_class_handler("snapshot", G_TYPE_FROM_CLASS(klass),
                             GSignalFlags(G_SIGNAL_RUN_LAST | G_SIGNAL_ACTION), G_CALLBACK(OnSnapshot),
                             nullptr, nullptr, nullptr, G_TYPE_BYTES, 0);
  g_signal_new_class_handler("save-snapshot", G_TYPE_FROM_CLASS(klass),
                             GSignalFlags(G_SIGNAL_RUN_LAST | G_SIGNAL_ACTION), G_CALLBACK(OnSaveSnapshot),
                             nullptr, nullptr, nullptr, G_TYPE_INT, 0);

  gst_element_class_set_static_metadata(elementClass, camlyn::kStillFilterLongName, "Filter/Video",
                                        "Passes raw video through unchanged and hands out the current "
                                        "frame as a device-independent bitmap",
                                        "Camlyn developers");
  gst_element_class_add_static_metadata(elementClass, "clsid", camlyn::kStillFilterClassId);
  gst_element_class_add_static_metadata(elementClass, "iid", camlyn::kStillCaptureInterfaceId);
  gst_element_class_add_static_metadata(elementClass, "property-page-clsid", camlyn::kStillPropertyPageClassId);
  gst_element_class_add_static_pad_template(elementClass, &sinkTemplate);
  gst_element_class_add_static_pad_template(elementClass, &srcTemplate);
  elementClass->change_state = ChangeState;

  transClass->passthrough_on_same_caps = TRUE;
  transClass->transform_ip_on_passthrough = TRUE;
  transClass->transform_ip = TransformIp;
  transClass->set_caps = SetCaps;
  transClass->propose_allocation = ProposeAllocation;
}

static void c_still_capture_filter_init(CStillCaptureFilter* self) {
  self->state = new FilterState;
  gst_video_info_init(&self->state->info);
  gst_base_transform_set_passthrough(GST_BASE_TRANSFORM(self), TRUE);
  gst_base_transform_set_in_place(GST_BASE_TRANSFORM(self), TRUE);
}
