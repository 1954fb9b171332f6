#pragma once
// A camera's adjustable controls, read from the device itself: for a V4L2 camera its
// controls through a second open of the device node (allowed while it streams); for the
// test camera the properties of its pattern source. The device property dialog shows them
// grouped by class. UI thread only.

#include "capture/CaptureDevices.h"

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace camlyn {

struct CameraControl {
    enum class Kind { Integer, Boolean, Menu, Button };
    std::uint32_t id = 0;
    std::string name;
    std::string className;    // the group the control is shown in
    Kind kind = Kind::Integer;
    int minimum = 0;
    int maximum = 0;
    int step = 1;
    int defaultValue = 0;
    int value = 0;
    bool inactive = false;    // e.g. a manual value while its automatic mode is on
    bool readOnly = false;
    std::vector<std::pair<int, std::string>> menu;   // value and text of each menu entry
};

class CameraControls {
public:
    virtual ~CameraControls() = default;
    // Every control with its current value and state, in the device's order.
    virtual std::vector<CameraControl> List() = 0;
    // Sets one control; false when the device refuses.
    virtual bool Set(std::uint32_t id, int value) = 0;
};

// Opens the controls of a V4L2 device node; null when it cannot be opened.
std::unique_ptr<CameraControls> OpenV4l2Controls(const std::string& devicePath);
// The pattern controls of a test camera's source element; null for any other element.
std::unique_ptr<CameraControls> OpenTestCameraControls(GstElement* cameraElement);
// Whichever of the two fits the camera; null when it has no controls we can reach.
std::unique_ptr<CameraControls> OpenCameraControls(const CaptureDevice& camera);

} // namespace camlyn
