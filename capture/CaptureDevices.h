#pragma once
// The camera list: every video source the system's device monitor reports (V4L2 cameras and,
// when enabled, the test camera), each as a CaptureDevice record with its USB ids, its label
// from the known-model table of the settings and the frame sizes of its caps; the stored
// selection; the special-model predicates. Owned by CCaptureGraph; UI thread only.

#include "capture/CaptureGeometry.h"
#include "capture/GstHandles.h"

#include <string>
#include <string_view>
#include <vector>

namespace camlyn {

// One camera. The record owns one reference to its device and to its source element (the
// element that joins the pipeline as the camera).
struct CaptureDevice {
    GstRef<GstDevice> device;
    GstRef<GstElement> filter;
    CapsRef caps;               // what the camera offers, for format negotiation
    std::string displayName;    // "<api>:<path>#vid_xxxx&pid_xxxx" (ids when known)
    std::string vid;            // 4 characters after "#vid_", empty when absent
    std::string pid;            // 4 characters after "&pid_", empty when absent
    std::string name;           // the device's own name
    std::string label;          // the known model's "Display Name", else the name
    std::string devicePath;     // "/dev/videoN" of a V4L2 camera; empty otherwise
    std::vector<FrameSize> sizes;   // unique, ascending by width
};

struct UsbIds {
    std::string vid;
    std::string pid;
};

// The 4 characters after "#vid_" and after "&pid_" (case-sensitive; both must be present,
// otherwise both are empty).
UsbIds ParseUsbIds(std::string_view displayName);

// The known-model check against Device/"Device Count", "VID"n, "PID"n, "Display Name"n.
// False rejects the camera (a count of 0 or less); otherwise the first matching row's display
// name (or the camera's name when that is empty) becomes the label.
bool ApplyKnownModel(CaptureDevice& camera);

// Adds a size unless an equal one is there; SortSizes orders by width, keeping the order of
// equal widths.
void AddUniqueSize(std::vector<FrameSize>& sizes, FrameSize size);
void SortSizes(std::vector<FrameSize>& sizes);

// Every fixed (or the largest of a ranged) width and height of the raw and JPEG structures.
std::vector<FrameSize> SizesFromCaps(const GstCaps* caps);

// The display name a camera gets from its device properties (see CaptureDevice).
std::string DeviceDisplayName(GstDevice* device);

class CaptureDevices {
public:
    CaptureDevices() = default;
    CaptureDevices(const CaptureDevices&) = delete;
    CaptureDevices& operator=(const CaptureDevices&) = delete;

    // Rebuilds the list from the device monitor ("Video/Source"). The size scan raises
    // `previewSize` to any larger height offered. True when at least one camera was bound.
    bool Enumerate(FrameSize& previewSize);
    // Adds one device as Enumerate does (exposed for the enumeration of a given device).
    bool AddDevice(GstDevice* device, FrameSize& previewSize);
    void Release();

    // Applies the stored selection and writes it back; returns the chosen camera's source
    // element (borrowed, owned by the record) or null for an empty list.
    GstElement* SelectCamera();

    int Count() const { return static_cast<int>(m_cameras.size()); }
    // Valid index only; the strings live as long as the list.
    const CaptureDevice& At(int index) const { return m_cameras[static_cast<size_t>(index)]; }
    const std::vector<FrameSize>& AllSizes() const { return m_allSizes; }
    // Releases one camera; false for an index out of range.
    bool RemoveCamera(int index);

    // The camera the property dialog and the graph work on; null when none.
    const CaptureDevice* Current() const;
    int CurrentIndex() const { return m_current; }

    // Special models (see the settings' "Selected VID"/"Selected PID"); each stores the first
    // camera's ids as the selection when none is stored.
    bool IsDirectRenderModel(FrameSize previewSize);
    bool IsStopRebuildModel();
    bool IsLegacyRendererModel(FrameSize previewSize);

    // The first audio source that is not the monitor of an output; null when none.
    static GstRef<GstDevice> FindAudioSource();

private:
    // Makes sure a selection is stored and tells whether it is one of the given models.
    bool StoredSelectionIsOneOf(std::initializer_list<UsbIds> models);

    std::vector<CaptureDevice> m_cameras;
    std::vector<FrameSize> m_allSizes;
    int m_current = -1;
};

} // namespace camlyn
