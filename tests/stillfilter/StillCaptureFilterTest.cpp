// The still filter element in real pipelines and in a GstHarness: passthrough, snapshots
// in every state, a bad sample, BMP saving, and its behaviour with a small camera pool.

#include "stillfilter/convert/DibConvert.h"
#include "stillfilter/convert/DibTypes.h"
#include "stillfilter/registry/StillFilterRegistry.h"
#include "tests/stillfilter/PoolSource.h"

#include <gst/check/gstharness.h>
#include <gst/gst.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <unistd.h>

namespace camlyn {
namespace {

using namespace std::chrono_literals;

constexpr char kYuy2Caps[] = "video/x-raw,format=YUY2,width=640,height=480,framerate=30/1";
constexpr size_t kYuy2FrameBytes = 640 * 480 * 2;

class StillCaptureFilterTest : public ::testing::Test {
protected:
  static void SetUpTestSuite() {
    gst_init(nullptr, nullptr);
    ASSERT_TRUE(RegisterStillFilterPlugin(CAMLYN_PROGRAM_DIR));
    RegisterPoolSource();
  }
  void TearDown() override {
    if (m_pipeline) {
      gst_element_set_state(m_pipeline, GST_STATE_NULL);
      gst_object_unref(m_pipeline);
    }
  }

  GstElement* Launch(const std::string& description) {
    GError* error = nullptr;
    m_pipeline = gst_parse_launch(description.c_str(), &error);
    EXPECT_EQ(error, nullptr) << (error ? error->message : "");
    if (error) g_error_free(error);
    return m_pipeline;
  }
  GstElement* Filter() { return gst_bin_get_by_name(GST_BIN(m_pipeline), "still"); }

  // Sets the pipeline's state and waits for it (5 s at most).
  void SetState(GstState state) {
    const GstStateChangeReturn result = gst_element_set_state(m_pipeline, state);
    ASSERT_NE(result, GST_STATE_CHANGE_FAILURE);
    ASSERT_NE(gst_element_get_state(m_pipeline, nullptr, nullptr, 5 * GST_SECOND), GST_STATE_CHANGE_FAILURE);
  }

  // True when end-of-stream arrives within `timeout`; false on an error or a stall.
  bool WaitForEos(GstClockTime timeout) {
    GstBus* bus = gst_element_get_bus(m_pipeline);
    GstMessage* message = gst_bus_timed_pop_filtered(bus, timeout, GstMessageType(GST_MESSAGE_EOS | GST_MESSAGE_ERROR));
    const bool eos = message && GST_MESSAGE_TYPE(message) == GST_MESSAGE_EOS;
    if (message) gst_message_unref(message);
    gst_object_unref(bus);
    return eos;
  }

  GstElement* m_pipeline = nullptr;
};

GBytes* Snapshot(GstElement* filter) {
  GBytes* bytes = nullptr;
  g_signal_emit_by_name(filter, "snapshot", &bytes);
  return bytes;
}

BitmapInfoHeader HeaderOf(GBytes* bytes) {
  gsize size = 0;
  const auto* data = static_cast<const uint8_t*>(g_bytes_get_data(bytes, &size));
  EXPECT_GE(size, 40u);
  return ReadBitmapInfoHeader(data);
}

// Blue byte of the bitmap's top-left pixel (a 24-bit bitmap without colours).
int TopLeftBlue(GBytes* bytes) {
  gsize size = 0;
  const auto* data = static_cast<const uint8_t*>(g_bytes_get_data(bytes, &size));
  const BitmapInfoHeader header = ReadBitmapInfoHeader(data);
  return data[40 + DibRowBytes(24, header.biWidth) * (header.biHeight - 1)];
}

// Asks for snapshots until one satisfies `accept` (2 s at most).
template <typename Accept>
GBytes* SnapshotWhen(GstElement* filter, Accept accept) {
  for (int i = 0; i < 200; ++i) {
    GBytes* bytes = Snapshot(filter);
    if (bytes && accept(bytes)) return bytes;
    if (bytes) g_bytes_unref(bytes);
    std::this_thread::sleep_for(10ms);
  }
  return nullptr;
}

TEST_F(StillCaptureFilterTest, BuffersPassUnchanged) {
  GstHarness* harness = gst_harness_new(kStillFilterFactoryName);
  gst_harness_set_src_caps_str(harness, kYuy2Caps);
  GstBuffer* in = gst_buffer_new_allocate(nullptr, kYuy2FrameBytes, nullptr);
  gst_buffer_memset(in, 0, 0x37, kYuy2FrameBytes);
  GstBuffer* out = gst_harness_push_and_pull(harness, gst_buffer_ref(in));
  ASSERT_NE(out, nullptr);
  EXPECT_EQ(out, in); // passed on, not copied
  EXPECT_EQ(gst_buffer_memcmp(out, 0, std::string(kYuy2FrameBytes, '\x37').data(), kYuy2FrameBytes), 0);
  gst_buffer_unref(out);
  gst_buffer_unref(in);
  gst_harness_teardown(harness);
}

TEST_F(StillCaptureFilterTest, SnapshotWhilePlayingAfterPauseAndAfterStop) {
  Launch(std::string("videotestsrc name=camera is-live=true pattern=white ! ") + kYuy2Caps +
         " ! tessio name=still ! fakesink sync=false");
  GstElement* filter = Filter();
  SetState(GST_STATE_PLAYING);

  GBytes* white = SnapshotWhen(filter, [](GBytes* b) { return TopLeftBlue(b) == 255; });
  ASSERT_NE(white, nullptr);
  const BitmapInfoHeader header = HeaderOf(white);
  EXPECT_EQ(header.biWidth, 640);
  EXPECT_EQ(header.biHeight, 480);
  EXPECT_EQ(header.biBitCount, 24);
  EXPECT_EQ(g_bytes_get_size(white), 40u + 640 * 3 * 480);
  g_bytes_unref(white);

  // While playing, the snapshot follows the stream.
  GstElement* camera = gst_bin_get_by_name(GST_BIN(m_pipeline), "camera");
  g_object_set(camera, "pattern", 2 /* black */, nullptr);
  gst_object_unref(camera);
  GBytes* black = SnapshotWhen(filter, [](GBytes* b) { return TopLeftBlue(b) == 0; });
  ASSERT_NE(black, nullptr);
  g_bytes_unref(black);

  // Paused, a live source sends nothing more: the frame kept on pausing answers.
  SetState(GST_STATE_PAUSED);
  GBytes* paused = Snapshot(filter);
  ASSERT_NE(paused, nullptr);
  EXPECT_EQ(TopLeftBlue(paused), 0);
  g_bytes_unref(paused);

  // Stopped: the reference is gone, the paused copy still answers.
  SetState(GST_STATE_READY);
  GBytes* stopped = Snapshot(filter);
  ASSERT_NE(stopped, nullptr);
  EXPECT_EQ(TopLeftBlue(stopped), 0);
  g_bytes_unref(stopped);
  gst_object_unref(filter);
}

TEST_F(StillCaptureFilterTest, NoFrameGivesNoSnapshot) {
  // Never started, and a filter with nothing linked to its input.
  Launch("videotestsrc ! tessio name=still ! fakesink");
  GstElement* filter = Filter();
  EXPECT_EQ(Snapshot(filter), nullptr);
  SetState(GST_STATE_READY);
  EXPECT_EQ(Snapshot(filter), nullptr);
  gint result = -1;
  g_object_set(filter, "location", "/nonexistent-dir/x.bmp", nullptr);
  g_signal_emit_by_name(filter, "save-snapshot", &result);
  EXPECT_EQ(result, 1);
  gst_object_unref(filter);

  GstElement* lone = CreateStillFilter();
  ASSERT_NE(lone, nullptr);
  gst_object_ref_sink(lone);
  EXPECT_EQ(Snapshot(lone), nullptr);
  gst_object_unref(lone);
}

std::atomic<int> g_invalidSampleMessages{0};

void CountInvalidSampleMessages(GstDebugCategory* category, GstDebugLevel, const gchar*, const gchar*, gint,
                                GObject*, GstDebugMessage* message, gpointer) {
  if (std::strcmp(gst_debug_category_get_name(category), kStillFilterFactoryName) == 0 &&
      std::strcmp(gst_debug_message_get(message), "Kelvora: Invalid MediaSample Pointer\n") == 0)
    ++g_invalidSampleMessages;
}

TEST_F(StillCaptureFilterTest, ShortSampleFailsOnceWithTheDebugMessage) {
  gst_debug_set_threshold_for_name(kStillFilterFactoryName, GST_LEVEL_WARNING);
  gst_debug_add_log_function(CountInvalidSampleMessages, nullptr, nullptr);
  GstHarness* harness = gst_harness_new(kStillFilterFactoryName);
  gst_harness_set_src_caps_str(harness, kYuy2Caps);

  gst_harness_push(harness, gst_buffer_new_allocate(nullptr, 100, nullptr)); // shorter than its caps say
  gst_buffer_unref(gst_harness_pull(harness));
  EXPECT_EQ(Snapshot(harness->element), nullptr);
  EXPECT_EQ(g_invalidSampleMessages.load(), 1);
  EXPECT_EQ(Snapshot(harness->element), nullptr); // the bad sample is let go, not retried
  EXPECT_EQ(g_invalidSampleMessages.load(), 1);

  GstBuffer* good = gst_buffer_new_allocate(nullptr, kYuy2FrameBytes, nullptr);
  gst_buffer_memset(good, 0, 128, kYuy2FrameBytes);
  gst_harness_push(harness, good);
  gst_buffer_unref(gst_harness_pull(harness));
  GBytes* bytes = Snapshot(harness->element);
  ASSERT_NE(bytes, nullptr);
  EXPECT_EQ(TopLeftBlue(bytes), 130);
  g_bytes_unref(bytes);
  EXPECT_EQ(g_invalidSampleMessages.load(), 1);

  gst_debug_remove_log_function(CountInvalidSampleMessages);
  gst_harness_teardown(harness);
}

TEST_F(StillCaptureFilterTest, SaveSnapshotWritesTheBmpFile) {
  const auto path = std::filesystem::temp_directory_path() / ("camlyn_still_" + std::to_string(::getpid()) + ".bmp");
  Launch("videotestsrc pattern=white ! video/x-raw,format=I420,width=64,height=48 ! tessio name=still ! fakesink");
  GstElement* filter = Filter();
  g_object_set(filter, "location", path.c_str(), nullptr);
  SetState(GST_STATE_PAUSED); // preroll: the first frame is kept
  gint result = -1;
  g_signal_emit_by_name(filter, "save-snapshot", &result);
  EXPECT_EQ(result, 0);
  std::ifstream in(path, std::ios::binary);
  std::string file((std::istreambuf_iterator<char>(in)), {});
  ASSERT_EQ(file.size(), 14u + 40 + 64 * 3 * 48);
  EXPECT_EQ(file.substr(0, 2), "BM");
  EXPECT_EQ(uint8_t(file[54]), 255);
  std::filesystem::remove(path);

  // With a frame in hand, a folder that does not exist is still a failure.
  g_object_set(filter, "location", "/nonexistent-dir/x.bmp", nullptr);
  result = -1;
  g_signal_emit_by_name(filter, "save-snapshot", &result);
  EXPECT_EQ(result, 1);
  EXPECT_FALSE(std::filesystem::exists("/nonexistent-dir"));
  gst_object_unref(filter);
}

// A stream that never played: its preroll frame still answers once stopped.
TEST_F(StillCaptureFilterTest, PrerollFrameOutlivesTheStop) {
  Launch("videotestsrc pattern=white ! video/x-raw,format=I420,width=64,height=48 ! tessio name=still ! fakesink");
  GstElement* filter = Filter();
  SetState(GST_STATE_PAUSED);
  SetState(GST_STATE_READY);
  GBytes* stopped = Snapshot(filter);
  ASSERT_NE(stopped, nullptr);
  EXPECT_EQ(TopLeftBlue(stopped), 255);
  g_bytes_unref(stopped);
  gst_object_unref(filter);
}

// A producer whose pool is bounded, as a camera's is. With `honour-downstream` the pool
// grows by the buffers downstream asks for (the filter asks for one); without, it has
// exactly `driver-buffers` buffers and the filter must not keep any of them.
TEST_F(StillCaptureFilterTest, SmallCameraPoolIsNeverStarved) {
  struct Case {
    const char* name;
    bool honourDownstream;
    guint expectedPoolSize;
  };
  for (const Case c : {Case{"pool grown for the filter", true, 2}, Case{"one-buffer pool", false, 1}}) {
    SCOPED_TRACE(c.name);
    Launch("camlyntestpoolsrc name=camera driver-buffers=1 num-buffers=60 ! tessio name=still ! "
           "fakesink sync=false enable-last-sample=false");
    GstElement* camera = gst_bin_get_by_name(GST_BIN(m_pipeline), "camera");
    g_object_set(camera, "honour-downstream", c.honourDownstream, nullptr);
    GstElement* filter = Filter();
    SetState(GST_STATE_PLAYING);
    ASSERT_TRUE(WaitForEos(10 * GST_SECOND)) << "the camera stalled";
    guint poolSize = 0;
    g_object_get(camera, "pool-size", &poolSize, nullptr);
    EXPECT_EQ(poolSize, c.expectedPoolSize);

    // Still playing after the end of the stream: the snapshot is the last frame.
    GBytes* last = Snapshot(filter);
    ASSERT_NE(last, nullptr);
    uint8_t expected[3];
    YuvToBgr(PoolSourceLuma(59), 128, 128, expected);
    EXPECT_EQ(TopLeftBlue(last), expected[0]);
    g_bytes_unref(last);
    gst_object_unref(filter);
    gst_object_unref(camera);
    TearDown();
    m_pipeline = nullptr;
  }
}

// Snapshots asked for all the time while a camera with no buffer to spare streams: each
// one is a frame the camera sent, no buffer is lost to a snapshot (the camera would stall)
// and the last snapshot is the last frame.
TEST_F(StillCaptureFilterTest, SnapshotsDuringStreamingKeepThePoolWhole) {
  constexpr int kFrames = 3000;
  Launch("camlyntestpoolsrc name=camera driver-buffers=1 honour-downstream=true num-buffers=" +
         std::to_string(kFrames) + " ! tessio name=still ! fakesink sync=false enable-last-sample=false");
  GstElement* filter = Filter();
  bool sentBlue[256] = {};
  for (uint64_t n = 0; n < 200; ++n) {
    uint8_t bgr[3];
    YuvToBgr(PoolSourceLuma(n), 128, 128, bgr);
    sentBlue[bgr[0]] = true;
  }
  std::atomic<bool> done{false};
  std::atomic<int> taken{0}, foreign{0};
  std::thread snapshots([&] {
    while (!done) {
      if (GBytes* bytes = Snapshot(filter)) {
        ++taken;
        if (!sentBlue[TopLeftBlue(bytes)]) ++foreign;
        g_bytes_unref(bytes);
      }
    }
  });
  SetState(GST_STATE_PLAYING);
  const bool eos = WaitForEos(20 * GST_SECOND);
  done = true;
  snapshots.join();
  ASSERT_TRUE(eos) << "the camera stalled";
  EXPECT_GT(taken.load(), 0);
  EXPECT_EQ(foreign.load(), 0);

  GBytes* last = Snapshot(filter);
  ASSERT_NE(last, nullptr);
  uint8_t expected[3];
  YuvToBgr(PoolSourceLuma(kFrames - 1), 128, 128, expected);
  EXPECT_EQ(TopLeftBlue(last), expected[0]);
  g_bytes_unref(last);
  gst_object_unref(filter);
}

} // namespace
} // namespace camlyn
