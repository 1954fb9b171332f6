// The camera enumeration through the real device monitor, with test cameras as the devices.
#include "capture/CaptureDevices.h"
#include "capture/TestCamera.h"

#include "CaptureTestSupport.h"

#include <gtest/gtest.h>

namespace camlyn {
namespace {

class CaptureDevicesTest : public testing::Test {
protected:
    void SetUp() override
    {
        test::UseFreshSettings();
        SetTestCameraPresent(true);
    }
    void TearDown() override { DisableTestDevices(); }

    // The test cameras of the list (a machine with real cameras lists those first).
    static std::vector<const CaptureDevice*> TestCameras(const CaptureDevices& list)
    {
        std::vector<const CaptureDevice*> found;
        for (int i = 0; i < list.Count(); ++i)
            if (list.At(i).displayName.rfind("camlyntest:", 0) == 0 ||
                list.At(i).name.find("Test") != std::string::npos)
                found.push_back(&list.At(i));
        return found;
    }

    FrameSize preview{640, 480};
};

TEST_F(CaptureDevicesTest, TestCameraIsListedWithItsIdsLabelAndSizes)
{
    TestCameraSpec spec;
    spec.sizes = {{640, 480}, {320, 240}, {640, 480}, {1280, 1024}};
    EnableTestDevices({spec});
    CaptureDevices list;
    ASSERT_TRUE(list.Enumerate(preview));
    auto cameras = TestCameras(list);
    ASSERT_EQ(cameras.size(), 1u);
    const CaptureDevice& camera = *cameras[0];
    EXPECT_EQ(camera.displayName, "camlyntest:test-camera-0#vid_7e57&pid_ca11");
    EXPECT_EQ(camera.vid, "7e57");
    EXPECT_EQ(camera.pid, "ca11");
    EXPECT_EQ(camera.label, "Camlyn Test Camera");
    EXPECT_NE(camera.filter, nullptr);
    // Raw and MJPEG offer the same sizes: each once, ascending by width.
    EXPECT_EQ(camera.sizes, (std::vector<FrameSize>{{320, 240}, {640, 480}, {1280, 1024}}));
    EXPECT_EQ(list.AllSizes(), camera.sizes);
    // The largest height becomes the preview size.
    EXPECT_EQ(preview, (FrameSize{1280, 1024}));
}

TEST_F(CaptureDevicesTest, UsbIdsAreParsedCaseSensitively)
{
    struct Row {
        const char* displayName;
        const char* vid;
        const char* pid;
    };
    const Row rows[] = {
        {"usb#vid_046d&pid_0825&mi_00", "046d", "0825"},
        {"usb#VID_046D&PID_0825", "", ""},      // upper-case markers are not found
        {"usb#vid_046d", "", ""},               // both markers or neither
        {"usb#vid_04&pid_08", "04&p", "08"},    // four characters, whatever they are
    };
    for (const Row& row : rows) {
        const UsbIds ids = ParseUsbIds(row.displayName);
        EXPECT_EQ(ids.vid, row.vid) << row.displayName;
        EXPECT_EQ(ids.pid, row.pid) << row.displayName;
    }
    // The same through the enumeration: an upper-case name gives a camera without ids.
    TestCameraSpec upper;
    upper.displayName = "camlyntest:upper#VID_7E57&PID_CA11";
    EnableTestDevices({upper});
    CaptureDevices list;
    ASSERT_TRUE(list.Enumerate(preview));
    auto cameras = TestCameras(list);
    ASSERT_EQ(cameras.size(), 1u);
    EXPECT_EQ(cameras[0]->vid, "");
    EXPECT_EQ(cameras[0]->pid, "");
}

TEST_F(CaptureDevicesTest, KnownModelTableGivesLabelsAndCountZeroHidesEverything)
{
    EnableTestDevices({TestCameraSpec{}});
    WriteSettingString(kSectionDevice, "VID2", "7E57");
    WriteSettingString(kSectionDevice, "PID2", "CA11");
    WriteSettingString(kSectionDevice, "Display Name2", "Pattern Scope");
    CaptureDevices list;
    ASSERT_TRUE(list.Enumerate(preview));
    EXPECT_EQ(TestCameras(list).at(0)->label, "Pattern Scope");

    // A row beyond "Device Count" is not consulted.
    WriteSettingInt(kSectionDevice, kKeyDeviceCount, 1);
    ASSERT_TRUE(list.Enumerate(preview));
    EXPECT_EQ(TestCameras(list).at(0)->label, "Camlyn Test Camera");

    WriteSettingInt(kSectionDevice, kKeyDeviceCount, 0);
    EXPECT_FALSE(list.Enumerate(preview));
    EXPECT_EQ(list.Count(), 0);
    EXPECT_EQ(list.SelectCamera(), nullptr);
}

TEST_F(CaptureDevicesTest, SelectionResolvesToTheFirstCameraOfAModel)
{
    TestCameraSpec a, b, c;
    a.name = "First";
    b.name = "Second";
    b.vendorId = "1234";
    c.name = "Third";
    c.vendorId = "1234";
    EnableTestDevices({a, b, c});
    WriteSettingString(kSectionDevice, kKeySelectedVid, "1234");
    WriteSettingString(kSectionDevice, kKeySelectedPid, "CA11");
    CaptureDevices list;
    ASSERT_TRUE(list.Enumerate(preview));
    ASSERT_EQ(TestCameras(list).size(), 3u);
    GstElement* chosen = list.SelectCamera();
    ASSERT_NE(list.Current(), nullptr);
    EXPECT_EQ(list.Current()->name, "Second");
    EXPECT_EQ(chosen, list.Current()->filter.get());
    // The selection is written back as the record has it.
    EXPECT_EQ(ReadSettingString(kSectionDevice, kKeySelectedPid), "ca11");

    // A stored selection that matches nothing falls back to the first camera.
    WriteSettingString(kSectionDevice, kKeySelectedVid, "ffff");
    list.SelectCamera();
    EXPECT_EQ(list.CurrentIndex(), 0);
    EXPECT_EQ(ReadSettingString(kSectionDevice, kKeySelectedVid), list.At(0).vid);
}

TEST_F(CaptureDevicesTest, PredicateStoresTheFirstCameraWhenNothingIsSelected)
{
    TestCameraSpec stopRebuild;
    stopRebuild.vendorId = "0c45";
    stopRebuild.productId = "6242";
    EnableTestDevices({stopRebuild, TestCameraSpec{}});
    CaptureDevices list;
    ASSERT_TRUE(list.Enumerate(preview));
    ASSERT_EQ(ReadSettingString(kSectionDevice, kKeySelectedVid), "");
    EXPECT_TRUE(list.IsStopRebuildModel());
    EXPECT_EQ(ReadSettingString(kSectionDevice, kKeySelectedVid), list.At(0).vid);
    EXPECT_EQ(ReadSettingString(kSectionDevice, kKeySelectedPid), list.At(0).pid);
    // The size condition comes first: a small preview is never a legacy-renderer model.
    EXPECT_FALSE(list.IsLegacyRendererModel({640, 480}));
}

TEST_F(CaptureDevicesTest, RemoveCameraAndUnplug)
{
    TestCameraSpec a, b;
    a.name = "First";
    b.name = "Second";
    EnableTestDevices({a, b});
    CaptureDevices list;
    ASSERT_TRUE(list.Enumerate(preview));
    const int count = list.Count();
    EXPECT_FALSE(list.RemoveCamera(count));
    EXPECT_FALSE(list.RemoveCamera(-1));
    const int first = static_cast<int>(TestCameras(list)[0] - &list.At(0));
    EXPECT_TRUE(list.RemoveCamera(first));
    EXPECT_EQ(list.Count(), count - 1);
    EXPECT_EQ(TestCameras(list).at(0)->name, "Second");

    SetTestCameraPresent(false);
    list.Enumerate(preview);
    EXPECT_TRUE(TestCameras(list).empty());
    SetTestCameraPresent(true);
}

TEST_F(CaptureDevicesTest, TestMicrophoneIsTheAudioSource)
{
    EnableTestDevices({TestCameraSpec{}}, true);
    GstRef<GstDevice> mic = CaptureDevices::FindAudioSource();
    ASSERT_NE(mic, nullptr);
    // A machine's own microphones may come first; the test one must be among the sources.
    EXPECT_TRUE(gst_device_has_classes(mic.get(), "Audio/Source"));
}

} // namespace
} // namespace camlyn
