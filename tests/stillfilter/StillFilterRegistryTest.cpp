// Finding the still filter: unknown until the program folder is scanned, then created by
// its factory name with rank none.

#include "stillfilter/registry/StillFilterRegistry.h"

#include <gst/gst.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace camlyn {
namespace {

TEST(StillFilterRegistryTest, FoundOnlyAfterScanningTheProgramFolder) {
  // A registry of our own, without the system's plugins or any plugin path of the caller.
  const auto dir = std::filesystem::temp_directory_path() / ("camlyn_registry_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir / "empty");
  setenv("GST_REGISTRY", (dir / "registry.bin").c_str(), 1);
  setenv("GST_PLUGIN_SYSTEM_PATH", (dir / "empty").c_str(), 1);
  unsetenv("GST_PLUGIN_PATH");
  gst_init(nullptr, nullptr);

  EXPECT_EQ(CreateStillFilter(), nullptr); // the capture engine turns this into 0x8000FFF3
  EXPECT_FALSE(RegisterStillFilterPlugin((dir / "empty").string()));
  ASSERT_TRUE(RegisterStillFilterPlugin(CAMLYN_PROGRAM_DIR));

  GstElement* filter = CreateStillFilter();
  ASSERT_NE(filter, nullptr);
  gst_object_ref_sink(filter);
  EXPECT_STREQ(GST_ELEMENT_NAME(filter), "Zorvo Still Image Capture Filter");
  GstElementFactory* factory = gst_element_get_factory(filter);
  EXPECT_EQ(gst_plugin_feature_get_rank(GST_PLUGIN_FEATURE(factory)), guint(GST_RANK_NONE));
  EXPECT_STREQ(gst_element_factory_get_metadata(factory, GST_ELEMENT_METADATA_LONGNAME),
               "Zorvo Capture Still Image Filter");
  EXPECT_STREQ(gst_element_factory_get_metadata(factory, "clsid"), kStillFilterClassId);
  EXPECT_STREQ(gst_element_factory_get_metadata(factory, "iid"), kStillCaptureInterfaceId);
  gst_object_unref(filter);
  std::filesystem::remove_all(dir);
}

} // namespace
} // namespace camlyn
