#pragma once
// The test camera and test microphone: devices of our own device provider, so they are
// listed by the same GstDeviceMonitor enumeration as real cameras and go through the same
// graph, preview and device-lost paths. The camera is a live pattern (videotestsrc) with
// its own USB ids, several frame sizes, raw YUY2 and MJPEG; the microphone is audiotestsrc.
//
// The camera can be told to disappear: it then leaves the enumeration and a streaming test
// camera fails exactly like an unplugged V4L2 camera (a resource read error from the camera
// source, then its streaming task stops). Everything here may be called from any thread.

#include "capture/CaptureGeometry.h"

#include <string>
#include <vector>

namespace camlyn {

struct TestCameraSpec {
    std::string name = "Camlyn Test Camera";
    std::string vendorId = "7e57";
    std::string productId = "ca11";
    std::vector<FrameSize> sizes = {{320, 240}, {640, 480}, {1280, 720}, {1920, 1080}};
    std::string rawFormat = "YUY2";   // raw frames in this GStreamer format; none when empty
    bool mjpeg = true;                // MJPEG at the same sizes
    int framesPerSecond = 30;
    // Used as the display name as it stands when set (the ids are then parsed from it, as
    // for any camera); otherwise built from the ids like a real camera's.
    std::string displayName;
};

// True for "--test-camera" among the arguments or CAMLYN_TEST_CAMERA=1 in the environment.
bool TestDevicesRequested(int argc, const char* const* argv);

// Adds the test devices to every later enumeration; calling it again replaces the list.
// Needs gst_init (EnsureGstInitialised is called here).
void EnableTestDevices(std::vector<TestCameraSpec> cameras = {TestCameraSpec{}},
                       bool microphone = true);
void DisableTestDevices();
bool TestDevicesEnabled();

// Plugs the test cameras in or out. Also unplugged while the file named by the environment
// variable CAMLYN_TEST_CAMERA_UNPLUG exists (a watcher thread, started by EnableTestDevices,
// looks for it every 50 ms), so that end-to-end runs can pull the cable from outside the
// program.
void SetTestCameraPresent(bool present);
bool IsTestCameraPresent();

// The GStreamer element factory of the test camera's source element ("camlyntestcamsrc");
// its child "pattern" is the videotestsrc whose properties are the camera's controls.
inline constexpr const char* kTestCameraSourceFactory = "camlyntestcamsrc";
inline constexpr const char* kTestCameraPatternChild = "pattern";

} // namespace camlyn
