// The still filter's property page against a real filter element, on Qt's offscreen
// platform.

#include <gst/gst.h>

#include "stillfilter/registry/StillFilterRegistry.h"
#include "stillfilter/ui/StillCapturePropertyPage.h"

#include <QApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <unistd.h>

namespace camlyn {
namespace {

// The caption is read from the box's window title and the text from its body, so a test can check
// both.
struct Message {
  QString caption;
  QString text;
};

class StillCapturePropertyPageTest : public ::testing::Test {
protected:
  // The counters and argv are static because QApplication keeps references to them for its whole
  // lifetime; the static app then lives until the program ends. GStreamer must be initialised
  // before the plugin is registered from the program folder.
  static void SetUpTestSuite() {
    static int argc = 1;
    static char name[] = "StillCapturePropertyPageTest";
    static char* argv[] = {name, nullptr};
    static QApplication app(argc, argv);
    gst_init(nullptr, nullptr);
    ASSERT_TRUE(RegisterStillFilterPlugin(CAMLYN_PROGRAM_DIR));
  }
  void SetUp() override {
    // The pid keeps concurrent test processes apart, and removing the file first keeps a leftover
    // from an earlier run from passing the size and existence checks.
    m_bmp = std::filesystem::temp_directory_path() / ("camlyn_page_" + std::to_string(::getpid()) + ".bmp");
    std::filesystem::remove(m_bmp);
  }
  void TearDown() override {
    std::filesystem::remove(m_bmp);
    if (m_pipeline) {
      // The pipeline is brought back to NULL before the last reference is dropped, so its elements
      // stop streaming first.
      gst_element_set_state(m_pipeline, GST_STATE_NULL);
      gst_object_unref(m_pipeline);
    }
  }

  // A prerolled pipeline; returns its filter (owned by the pipeline).
  GstElement* PausedFilter() {
    m_pipeline = gst_parse_launch("videotestsrc ! video/x-raw,format=YUY2,width=32,height=24 ! "
                                  "tessio name=still ! fakesink", nullptr);
    gst_element_set_state(m_pipeline, GST_STATE_PAUSED);
    // Waits up to five seconds for preroll so that the filter has seen a frame; the result is not
    // checked, so a pipeline that fails to preroll shows up later as a failed snapshot.
    gst_element_get_state(m_pipeline, nullptr, nullptr, 5 * GST_SECOND);
    GstElement* filter = gst_bin_get_by_name(GST_BIN(m_pipeline), "still");
    // gst_bin_get_by_name adds a reference; dropping it here leaves the pipeline's, so the pointer
    // stays valid only while m_pipeline does.
    gst_object_unref(filter);
    return filter;
  }

  // Presses button 1012 and returns the message box it showed (closing it), if any.
  static std::optional<Message> PressSnapshot(CStillCapturePropertyPage& page) {
    std::optional<Message> shown;
    // click() blocks inside the message box's own event loop, so the box can only be read and
    // closed from a timer started beforehand that fires inside that loop every 10 ms; with no
    // modal box the click returns at once and the result stays empty.
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
      if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
        shown = Message{box->windowTitle(), box->text()};
        box->accept();
      }
    });
    poll.start(10);
    page.findChild<QPushButton*>("ctl_1012")->click();
    return shown;
  }

  static QLineEdit* Edit(CStillCapturePropertyPage& page) { return page.findChild<QLineEdit*>("ctl_1013"); }

  static std::string Location(GstElement* filter) {
    gchar* value = nullptr;
    g_object_get(filter, "location", &value, nullptr);
    // A filter with no location gives null, which becomes an empty string.
    std::string result = value ? value : "";
    g_free(value);
    return result;
  }

  GstElement* m_pipeline = nullptr;
  std::filesystem::path m_bmp;
};

TEST_F(StillCapturePropertyPageTest, RefusesWhatIsNotAStillFilter) {
  CStillCapturePropertyPage page;
  EXPECT_FALSE(page.OnConnect(nullptr));
  GstElement* identity = gst_element_factory_make("identity", nullptr);
  // The factory returns a floating element; sinking it gives the test the one reference it later
  // drops.
  gst_object_ref_sink(identity);
  EXPECT_FALSE(page.OnConnect(identity));
  EXPECT_FALSE(page.OnApplyChanges());
  gst_object_unref(identity);
  EXPECT_EQ(CStillCapturePropertyPage::Title(), "Capture");
}

TEST_F(StillCapturePropertyPageTest, ButtonSavesTheTypedFileAndReports) {
  GstElement* filter = PausedFilter();
  CStillCapturePropertyPage page;
  ASSERT_TRUE(page.OnConnect(filter));
  page.OnActivate();
  EXPECT_EQ(Edit(page)->text().toStdString(), Location(filter));

  Edit(page)->setText(QString::fromStdString(m_bmp.string()));
  const auto ok = PressSnapshot(page);
  ASSERT_TRUE(ok);
  EXPECT_EQ(ok->caption, "Zorvo Snapshot Filter");
  EXPECT_EQ(ok->text, "Snapshot OK!");
  // 14-byte file header, 40-byte info header, then 24 rows of 32 pixels at 3 bytes each: 96 bytes
  // a row, already a multiple of four, so 14 + 40 + 2304 = 2358 bytes with no row padding.
  EXPECT_EQ(std::filesystem::file_size(m_bmp), 14u + 40 + 32 * 3 * 24);
  EXPECT_EQ(Location(filter), m_bmp.string());
  EXPECT_TRUE(page.IsDirty());

  // A filter with nothing on its input has no frame to save.
  GstElement* lone = CreateStillFilter();
  // This element is in no pipeline, so nothing feeds it a frame.
  gst_object_ref_sink(lone);
  // The page is reconnected to a second filter without an OnDisconnect in between.
  ASSERT_TRUE(page.OnConnect(lone));
  page.OnActivate();
  const auto failed = PressSnapshot(page);
  ASSERT_TRUE(failed);
  EXPECT_EQ(failed->text, "Snapshot Failed!");
  page.OnDisconnect();
  gst_object_unref(lone);
}

TEST_F(StillCapturePropertyPageTest, InactivePageChangesNothing) {
  GstElement* filter = PausedFilter();
  const std::string before = Location(filter);
  CStillCapturePropertyPage page;
  int statusChanges = 0;
  QObject::connect(&page, &CStillCapturePropertyPage::statusChanged, [&] { ++statusChanges; });
  ASSERT_TRUE(page.OnConnect(filter));
  Edit(page)->setText(QString::fromStdString(m_bmp.string()));
  // The page has not been activated yet, so neither the edit nor the click may have any effect.
  EXPECT_FALSE(PressSnapshot(page));
  EXPECT_FALSE(page.IsDirty());
  EXPECT_EQ(statusChanges, 0);
  EXPECT_EQ(Location(filter), before);
  EXPECT_FALSE(std::filesystem::exists(m_bmp));

  // Active, an edit marks the page dirty and applying hands the name to the filter.
  page.OnActivate();
  Edit(page)->setText(QString::fromStdString(m_bmp.string()));
  EXPECT_TRUE(page.IsDirty());
  // Only the edit made after activation counts, so exactly one status change.
  EXPECT_EQ(statusChanges, 1);
  EXPECT_TRUE(page.OnApplyChanges());
  EXPECT_EQ(Location(filter), m_bmp.string());
  page.OnDeactivate();
  EXPECT_FALSE(page.IsActive());
}

} // namespace
} // namespace camlyn
