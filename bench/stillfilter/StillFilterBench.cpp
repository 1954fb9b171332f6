// Snapshot conversion speed against GStreamer's own converter, and the per-frame cost of
// the still filter in a running 1080p pipeline against identity.

#include "stillfilter/convert/DibConvert.h"
#include "stillfilter/convert/FrameLayout.h"
#include "stillfilter/convert/HeldFrame.h"
#include "stillfilter/convert/PackedYuvRow.h"
#include "stillfilter/registry/StillFilterRegistry.h"

#include <benchmark/benchmark.h>
#include <gst/gst.h>
#include <gst/video/video.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

constexpr int kWidth = 1920;
constexpr int kHeight = 1080;

std::vector<uint8_t> Yuy2Frame() {
  std::vector<uint8_t> data(size_t(kWidth) * kHeight * 2);
  for (size_t i = 0; i < data.size(); ++i) data[i] = uint8_t(i * 37 + (i >> 12));
  return data;
}

camlyn::VideoSample Yuy2Sample(const std::vector<uint8_t>& data) {
  using namespace camlyn;
  const FrameLayout layout = LayoutForFrame(FrameSubtype::Yuy2, kWidth, kHeight);
  VideoSample sample;
  sample.subtype = FrameSubtype::Yuy2;
  sample.header = HeaderForFrame(FrameSubtype::Yuy2, kWidth, kHeight, layout);
  sample.sourceRectWidth = kWidth;
  sample.data = data.data();
  sample.length = data.size();
  return sample;
}

// The snapshot of a paused stream: the held frame converted to a 24-bit bitmap.
void BM_SnapshotConvertYuy2To24Bit(benchmark::State& state) {
  const std::vector<uint8_t> data = Yuy2Frame();
  camlyn::CHeldFrame frame;
  frame.CopySample(Yuy2Sample(data));
  std::vector<uint8_t> dib;
  for (auto _ : state) {
    camlyn::ConvertHeldFrame(frame, dib);
    benchmark::DoNotOptimize(dib.data());
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_SnapshotConvertYuy2To24Bit)->Unit(benchmark::kMillisecond);

// The row conversion alone, vector against the plain scalar form (same bytes).
template <bool Vector>
void PackedRows(benchmark::State& state) {
  const std::vector<uint8_t> data = Yuy2Frame();
  std::vector<uint8_t> out(size_t(kWidth) * kHeight * 3);
  for (auto _ : state) {
    for (int y = 0; y < kHeight; ++y) {
      const uint8_t* src = data.data() + size_t(y) * kWidth * 2;
      uint8_t* dst = out.data() + size_t(y) * kWidth * 3;
      if (Vector)
        camlyn::ConvertPackedRow(src, dst, kWidth, {0, 1, 2, 3});
      else
        camlyn::ConvertPackedRowScalar(src, dst, kWidth, {0, 1, 2, 3});
    }
    benchmark::DoNotOptimize(out.data());
  }
  state.SetItemsProcessed(state.iterations());
}
void BM_Yuy2RowsScalar(benchmark::State& state) { PackedRows<false>(state); }
void BM_Yuy2RowsVector(benchmark::State& state) { PackedRows<true>(state); }
BENCHMARK(BM_Yuy2RowsScalar)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Yuy2RowsVector)->Unit(benchmark::kMillisecond);

// The snapshot of a playing stream: copy of the latest frame, then the conversion.
void BM_SnapshotCopyAndConvertYuy2To24Bit(benchmark::State& state) {
  const std::vector<uint8_t> data = Yuy2Frame();
  const camlyn::VideoSample sample = Yuy2Sample(data);
  camlyn::CHeldFrame frame;
  std::vector<uint8_t> dib;
  for (auto _ : state) {
    frame.CopySample(sample);
    camlyn::ConvertHeldFrame(frame, dib);
    benchmark::DoNotOptimize(dib.data());
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_SnapshotCopyAndConvertYuy2To24Bit)->Unit(benchmark::kMillisecond);

// What videoconvert does for the same frame: GstVideoConverter with its defaults (one
// thread, as videoconvert's n-threads default).
void BM_VideoconvertYuy2ToBgr(benchmark::State& state) {
  gst_init(nullptr, nullptr);
  GstVideoInfo inInfo, outInfo;
  gst_video_info_set_format(&inInfo, GST_VIDEO_FORMAT_YUY2, kWidth, kHeight);
  gst_video_info_set_format(&outInfo, GST_VIDEO_FORMAT_BGR, kWidth, kHeight);
  GstVideoConverter* converter = gst_video_converter_new(&inInfo, &outInfo, nullptr);
  const std::vector<uint8_t> data = Yuy2Frame();
  GstBuffer* in = gst_buffer_new_memdup(data.data(), data.size());
  GstBuffer* out = gst_buffer_new_allocate(nullptr, GST_VIDEO_INFO_SIZE(&outInfo), nullptr);
  GstVideoFrame inFrame, outFrame;
  gst_video_frame_map(&inFrame, &inInfo, in, GST_MAP_READ);
  gst_video_frame_map(&outFrame, &outInfo, out, GST_MAP_WRITE);
  for (auto _ : state) {
    gst_video_converter_frame(converter, &inFrame, &outFrame);
    benchmark::ClobberMemory();
  }
  gst_video_frame_unmap(&outFrame);
  gst_video_frame_unmap(&inFrame);
  gst_buffer_unref(out);
  gst_buffer_unref(in);
  gst_video_converter_free(converter);
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_VideoconvertYuy2ToBgr)->Unit(benchmark::kMillisecond);

// 20000 frames of 1080p YUY2 through `element` in a running pipeline. The source only
// allocates (never fills), so the figure is the pipeline's own per-frame cost; enough
// frames that setting the pipeline up and down does not count.
void RunPipeline(benchmark::State& state, const char* element) {
  gst_init(nullptr, nullptr);
  if (!camlyn::RegisterStillFilterPlugin(CAMLYN_PROGRAM_DIR)) {
    state.SkipWithError("still filter plugin not found");
    return;
  }
  constexpr int kFrames = 20000;
  const std::string description =
      "fakesrc num-buffers=" + std::to_string(kFrames) + " sizetype=fixed sizemax=" +
      std::to_string(kWidth * kHeight * 2) + " filltype=nothing can-activate-pull=false ! "
      "video/x-raw,format=YUY2,width=1920,height=1080,framerate=30/1 ! " + element +
      " ! fakesink sync=false";
  for (auto _ : state) {
    GstElement* pipeline = gst_parse_launch(description.c_str(), nullptr);
    gst_element_set_state(pipeline, GST_STATE_PLAYING);
    GstBus* bus = gst_element_get_bus(pipeline);
    GstMessage* message = gst_bus_timed_pop_filtered(bus, GST_CLOCK_TIME_NONE,
                                                     GstMessageType(GST_MESSAGE_EOS | GST_MESSAGE_ERROR));
    if (GST_MESSAGE_TYPE(message) == GST_MESSAGE_ERROR) state.SkipWithError("pipeline error");
    gst_message_unref(message);
    gst_object_unref(bus);
    gst_element_set_state(pipeline, GST_STATE_NULL);
    gst_object_unref(pipeline);
  }
  state.SetItemsProcessed(state.iterations() * kFrames);
  // CPU seconds of the whole process per frame (shown with an SI prefix, e.g. "3.1u"): the
  // streaming thread does the work, and other load on the machine does not count.
  state.counters["per_frame"] = benchmark::Counter(double(state.iterations() * kFrames),
                                                    benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_Pipeline1080pTessio(benchmark::State& state) { RunPipeline(state, "tessio"); }
void BM_Pipeline1080pIdentity(benchmark::State& state) { RunPipeline(state, "identity"); }
// Compare the medians: --benchmark_repetitions=9 --benchmark_filter=Pipeline.
BENCHMARK(BM_Pipeline1080pTessio)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();
BENCHMARK(BM_Pipeline1080pIdentity)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

} // namespace

BENCHMARK_MAIN();
