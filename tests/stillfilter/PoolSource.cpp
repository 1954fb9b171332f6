/*
 * A GStreamer push source for tests that hands out fixed 64 × 48 YUY2 frames from a buffer pool it
 * sizes itself. DecideAllocation sizes the pool at driver-buffers, plus the minimum of
 * downstream's first proposed pool when honour-downstream is set, with equal minimum and maximum
 * so the pool never grows, and records that count as pool-size. Fill paints each frame from the
 * frame counter and stamps it at 30 fps; Start resets the counter. RegisterPoolSource makes the
 * element creatable by name in parsed pipelines.
 */
#include "tests/stillfilter/PoolSource.h"

#include <gst/base/gstpushsrc.h>
#include <gst/video/video.h>

namespace {

struct PoolSource {
  GstPushSrc parent;
  // Buffers the source itself keeps; the property limits it to 1 to 32, default 2.
  guint driverBuffers;
  gboolean honourDownstream;
  // Written only by DecideAllocation and exposed through the read-only pool-size property.
  guint poolSize;
  // Frame counter that picks both the luma and the timestamp; Start sets it back to 0.
  guint64 frame;
};
struct PoolSourceClass {
  GstPushSrcClass parent_class;
};

G_DEFINE_TYPE(PoolSource, pool_source, GST_TYPE_PUSH_SRC)

enum { PROP_0, PROP_DRIVER_BUFFERS, PROP_HONOUR_DOWNSTREAM, PROP_POOL_SIZE };

GstStaticPadTemplate srcTemplate = GST_STATIC_PAD_TEMPLATE(
    "src", GST_PAD_SRC, GST_PAD_ALWAYS,
    GST_STATIC_CAPS("video/x-raw,format=YUY2,width=64,height=48,framerate=30/1"));

// The cast holds because PoolSource begins with GstPushSrc, which begins with GstBaseSrc.
gboolean DecideAllocation(GstBaseSrc* base, GstQuery* query) {
  auto* self = reinterpret_cast<PoolSource*>(base);
  GstCaps* caps = nullptr;
  gst_query_parse_allocation(query, &caps, nullptr);
  GstVideoInfo info;
  // Without caps, or caps that are not raw video, there is no frame size, so allocation is
  // refused.
  if (!caps || !gst_video_info_from_caps(&info, caps)) return FALSE;

  // Stays 0 when downstream proposes no pool, so honouring it then adds nothing.
  guint downstreamMin = 0;
  if (gst_query_get_n_allocation_pools(query) > 0)
    gst_query_parse_nth_allocation_pool(query, 0, nullptr, nullptr, &downstreamMin, nullptr);
  // Example: driver-buffers 1 with a downstream minimum of 1 gives 2 when honoured and 1 when not.
  const guint count = self->driverBuffers + (self->honourDownstream ? downstreamMin : 0);
  self->poolSize = count;

  GstBufferPool* pool = gst_video_buffer_pool_new();
  GstStructure* config = gst_buffer_pool_get_config(pool);
  // Equal minimum and maximum cap the pool at `count`; once all are out, taking another buffer
  // waits for one to return. Each buffer is one 64 × 48 × 2 = 6144-byte frame.
  gst_buffer_pool_config_set_params(config, caps, guint(GST_VIDEO_INFO_SIZE(&info)), count, count);
  if (!gst_buffer_pool_set_config(pool, config)) {
    gst_object_unref(pool);
    return FALSE;
  }
  // Replaces downstream's first proposal or adds one, so the base class allocates from this pool.
  if (gst_query_get_n_allocation_pools(query) > 0)
    gst_query_set_nth_allocation_pool(query, 0, pool, guint(GST_VIDEO_INFO_SIZE(&info)), count, count);
  else
    gst_query_add_allocation_pool(query, pool, guint(GST_VIDEO_INFO_SIZE(&info)), count, count);
  // The query takes its own reference to the pool, so this one is dropped.
  gst_object_unref(pool);
  return TRUE;
}

GstFlowReturn Fill(GstPushSrc* src, GstBuffer* buffer) {
  auto* self = reinterpret_cast<PoolSource*>(src);
  GstMapInfo map;
  if (!gst_buffer_map(buffer, &map, GST_MAP_WRITE)) return GST_FLOW_ERROR;
  const uint8_t luma = camlyn::PoolSourceLuma(self->frame);
  // YUY2 bytes run Y, U, Y, V, so even bytes carry luma and odd bytes the neutral chroma 128.
  for (gsize i = 0; i < map.size; ++i) map.data[i] = i % 2 == 0 ? luma : 128;
  gst_buffer_unmap(buffer, &map);
  // Frame n is stamped at n/30 s; frame 30 lands at exactly 1 s.
  GST_BUFFER_PTS(buffer) = gst_util_uint64_scale(self->frame, GST_SECOND, 30);
  GST_BUFFER_DURATION(buffer) = GST_SECOND / 30;
  ++self->frame;
  return GST_FLOW_OK;
}

gboolean Start(GstBaseSrc* base) {
  // Each start begins again at frame 0, luma 16, timestamp 0.
  reinterpret_cast<PoolSource*>(base)->frame = 0;
  return TRUE;
}

void SetProperty(GObject* object, guint id, const GValue* value, GParamSpec* pspec) {
  auto* self = reinterpret_cast<PoolSource*>(object);
  // pool-size has no branch here because its spec is read-only.
  if (id == PROP_DRIVER_BUFFERS) self->driverBuffers = g_value_get_uint(value);
  else if (id == PROP_HONOUR_DOWNSTREAM) self->honourDownstream = g_value_get_boolean(value);
  else G_OBJECT_WARN_INVALID_PROPERTY_ID(object, id, pspec);
}

void GetProperty(GObject* object, guint id, GValue* value, GParamSpec* pspec) {
  auto* self = reinterpret_cast<PoolSource*>(object);
  if (id == PROP_DRIVER_BUFFERS) g_value_set_uint(value, self->driverBuffers);
  else if (id == PROP_HONOUR_DOWNSTREAM) g_value_set_boolean(value, self->honourDownstream);
  else if (id == PROP_POOL_SIZE) g_value_set_uint(value, self->poolSize);
  else G_OBJECT_WARN_INVALID_PROPERTY_ID(object, id, pspec);
}

void pool_source_class_init(PoolSourceClass* klass) {
  auto* objectClass = G_OBJECT_CLASS(klass);
  objectClass->set_property = SetProperty;
  objectClass->get_property = GetProperty;
  const auto flags = GParamFlags(G_PARAM_READWRITE | G_PARAM_STATIC_STRINGS);
  g_object_class_install_property(objectClass, PROP_DRIVER_BUFFERS,
      g_param_spec_uint("driver-buffers", "", "", 1, 32, 2, flags));
  g_object_class_install_property(objectClass, PROP_HONOUR_DOWNSTREAM,
      g_param_spec_boolean("honour-downstream", "", "", TRUE, flags));
  g_object_class_install_property(objectClass, PROP_POOL_SIZE,
      g_param_spec_uint("pool-size", "", "", 0, 64, 0, GParamFlags(G_PARAM_READABLE | G_PARAM_STATIC_STRINGS)));
  auto* elementClass = GST_ELEMENT_CLASS(klass);
  gst_element_class_set_static_metadata(elementClass, "Camlyn test pool source", "Source/Video",
                                        "Frames from a fixed, bounded buffer pool", "Camlyn developers");
  gst_element_class_add_static_pad_template(elementClass, &srcTemplate);
  GST_BASE_SRC_CLASS(klass)->decide_allocation = DecideAllocation;
  GST_BASE_SRC_CLASS(klass)->start = Start;
  GST_PUSH_SRC_CLASS(klass)->fill = Fill;
}

void pool_source_init(PoolSource* self) {
  self->driverBuffers = 2;
  self->honourDownstream = TRUE;
  // Time format matches the nanosecond timestamps Fill sets.
  gst_base_src_set_format(GST_BASE_SRC(self), GST_FORMAT_TIME);
}

} // namespace

namespace camlyn {

void RegisterPoolSource() {
  // A null plugin registers the element for this process only; rank NONE keeps autoplugging from
  // choosing it.
  gst_element_register(nullptr, "camlyntestpoolsrc", GST_RANK_NONE, pool_source_get_type());
}

} // namespace camlyn
