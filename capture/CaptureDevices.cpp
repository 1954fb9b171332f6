/*
 * Builds the list of video cameras from GStreamer's device monitor and keeps the user's choice in
 * settings. Each device gets a display name of the form api:path, with #vid_xxxx&pid_xxxx added
 * when USB ids can be found in its properties or in sysfs, and those ids are parsed back out to
 * match cameras. Cameras are labelled from a settings table of known models. Their frame sizes are
 * gathered per camera and into one shared sorted list, and the preview size is raised to the
 * tallest size seen. The selection is stored as a vid/pid pair, and the model checks compare that
 * stored pair with fixed id pairs.
 */
#include "capture/CaptureDevices.h"

#include "base/Settings.h"
#include "base/SystemInfo.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>

namespace camlyn {

namespace {

constexpr int kDefaultDeviceCount = 15;

// Compares byte by byte, ignoring ASCII case. Strings of different lengths are never equal.
bool EqualsNoCase(std::string_view a, std::string_view b)
{
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

std::string Lower(std::string text)
{
    for (char& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

std::string StructureString(const GstStructure* s, const char* field)
{
    const char* value = s ? gst_structure_get_string(s, field) : nullptr;
    return value ? std::string(value) : std::string();
}

std::string ReadFirstLine(const std::filesystem::path& file)
{
    std::ifstream in(file);
    std::string line;
    std::getline(in, line);
    return line;
}

// Without udev the V4L2 provider gives only the node; the USB ids sit on an ancestor of the
// node's sysfs device.
UsbIds SysfsUsbIds(const std::string& devicePath)
{
    namespace fs = std::filesystem;
    std::error_code ec;
    const std::string node = fs::path(devicePath).filename().string();
    fs::path dir = fs::canonical(fs::path("/sys/class/video4linux") / node / "device", ec);
    // Resolves the node's device link to its real sysfs folder, then checks up to six ancestors
    // for an idVendor/idProduct pair. The walk stops at the root or on any filesystem error, and
    // returns empty ids when nothing is found.
    for (int depth = 0; !ec && depth < 6 && !dir.empty() && dir != dir.root_path(); ++depth) {
        if (fs::exists(dir / "idVendor", ec) && fs::exists(dir / "idProduct", ec))
            return {ReadFirstLine(dir / "idVendor"), ReadFirstLine(dir / "idProduct")};
        dir = dir.parent_path();
    }
    return {};
}

// One dimension of a caps structure: a fixed int, or the largest of a range or list.
bool StructureInt(const GstStructure* s, const char* field, int& out)
{
    const GValue* v = gst_structure_get_value(s, field);
    if (!v)
        return false;
    // A range yields its maximum. A list yields its largest int entry and counts only when that
    // entry is positive; for example, {640, 1280} gives 1280.
    if (G_VALUE_HOLDS_INT(v)) {
        out = g_value_get_int(v);
        return true;
    }
    if (GST_VALUE_HOLDS_INT_RANGE(v)) {
        out = gst_value_get_int_range_max(v);
        return true;
    }
    if (GST_VALUE_HOLDS_LIST(v) && gst_value_list_get_size(v) > 0) {
        out = 0;
        for (guint i = 0; i < gst_value_list_get_size(v); ++i) {
            const GValue* item = gst_value_list_get_value(v, i);
            if (G_VALUE_HOLDS_INT(item))
                out = std::max(out, g_value_get_int(item));
        }
        return out > 0;
    }
    return false;
}

} // namespace

// Takes the four characters after "#vid_" and after "&pid_", as DeviceDisplayName writes them. If
// either marker is missing, both ids are empty.
UsbIds ParseUsbIds(std::string_view displayName)
{
    const size_t vid = displayName.find("#vid_");
    const size_t pid = displayName.find("&pid_");
    if (vid == std::string_view::npos || pid == std::string_view::npos)
        return {};
    return {std::string(displayName.substr(vid + 5, 4)), std::string(displayName.substr(pid + 5, 4))};
}

// Compares the camera's ids, ignoring case, with entries 1..count of the settings table, and uses
// the first match's stored name as the label, or the device name if that entry is empty. Only a
// count of zero or less returns false, which makes AddDevice drop the camera.
bool ApplyKnownModel(CaptureDevice& camera)
{
    const int count = ReadSettingInt(kSectionDevice, kKeyDeviceCount, kDefaultDeviceCount);
    if (count <= 0)
        return false;
    for (int n = 1; n <= count; ++n) {
        if (EqualsNoCase(camera.vid, ReadSettingString(kSectionDevice, KnownModelKey(kKeyPrefixVid, n))) &&
            EqualsNoCase(camera.pid, ReadSettingString(kSectionDevice, KnownModelKey(kKeyPrefixPid, n)))) {
            const std::string label =
                ReadSettingString(kSectionDevice, KnownModelKey(kKeyPrefixDisplayName, n));
            camera.label = label.empty() ? camera.name : label;
            break;
        }
    }
    return true;
}

void AddUniqueSize(std::vector<FrameSize>& sizes, FrameSize size)
{
    if (std::find(sizes.begin(), sizes.end(), size) == sizes.end())
        sizes.push_back(size);
}

void SortSizes(std::vector<FrameSize>& sizes)
{
    // Stable, so sizes of equal width keep the order in which the caps listed them.
    std::stable_sort(sizes.begin(), sizes.end(),
                     [](FrameSize a, FrameSize b) { return a.width < b.width; });
}

// Gives one size per raw or JPEG structure, using the largest width and largest height that
// StructureInt finds. Null or ANY caps give no sizes.
std::vector<FrameSize> SizesFromCaps(const GstCaps* caps)
{
    std::vector<FrameSize> sizes;
    if (!caps || gst_caps_is_any(caps))
        return sizes;
    for (guint i = 0; i < gst_caps_get_size(caps); ++i) {
        const GstStructure* s = gst_caps_get_structure(caps, i);
        if (!gst_structure_has_name(s, "video/x-raw") && !gst_structure_has_name(s, "image/jpeg"))
            continue;
        FrameSize size;
        if (StructureInt(s, "width", size.width) && StructureInt(s, "height", size.height) &&
            size.width > 0 && size.height > 0)
            sizes.push_back(size);
    }
    return sizes;
}

// An explicit camlyn.display-name wins. Otherwise the path comes from device.path, then
// api.v4l2.path, then the display name. USB ids come from the properties, or from sysfs for /dev
// nodes. Example: v4l2:/dev/video0#vid_abcd&pid_0123, with the ids lower-cased.
std::string DeviceDisplayName(GstDevice* device)
{
    StructureRef props(gst_device_get_properties(device));
    const std::string given = StructureString(props.get(), "camlyn.display-name");
    if (!given.empty())
        return given;
    std::string api = StructureString(props.get(), "device.api");
    std::string path = StructureString(props.get(), "device.path");
    if (path.empty())
        path = StructureString(props.get(), "api.v4l2.path");
    if (path.empty())
        path = TakeGString(gst_device_get_display_name(device));
    UsbIds ids{StructureString(props.get(), "device.vendor.id"),
               StructureString(props.get(), "device.product.id")};
    if ((ids.vid.empty() || ids.pid.empty()) && path.rfind("/dev/", 0) == 0)
        ids = SysfsUsbIds(path);
    std::string name = (api.empty() ? std::string("device") : api) + ":" + path;
    if (!ids.vid.empty() && !ids.pid.empty())
        name += "#vid_" + Lower(ids.vid) + "&pid_" + Lower(ids.pid);
    return name;
}

bool CaptureDevices::AddDevice(GstDevice* device, FrameSize& previewSize)
{
    CaptureDevice camera;
    camera.name = TakeGString(gst_device_get_display_name(device));
    camera.displayName = DeviceDisplayName(device);
    UsbIds ids = ParseUsbIds(camera.displayName);
    camera.vid = std::move(ids.vid);
    camera.pid = std::move(ids.pid);
    // A camera is dropped if the known-model step or element creation fails.
    if (!ApplyKnownModel(camera))
        return false;
    GstElement* element = gst_device_create_element(device, nullptr);
    if (!element)
        return false;
    camera.filter = RefObject(element);
    camera.device = RefObject(device);
    camera.caps = CapsRef(gst_device_get_caps(device));
    StructureRef props(gst_device_get_properties(device));
    // Only V4L2 devices keep their node path, which OpenCameraControls later opens for the
    // controls.
    if (StructureString(props.get(), "device.api") == "v4l2")
        camera.devicePath = StructureString(props.get(), "device.path");
    for (FrameSize size : SizesFromCaps(camera.caps.get())) {
        // Only a strictly taller size replaces previewSize, so among sizes of equal height the
        // first one seen stays. The caller's starting value acts as the floor.
        if (size.height > previewSize.height)
            previewSize = size;
        AddUniqueSize(camera.sizes, size);
        AddUniqueSize(m_allSizes, size);
    }
    SortSizes(camera.sizes);
    SortSizes(m_allSizes);
    if (camera.label.empty())
        camera.label = camera.name;
    m_cameras.push_back(std::move(camera));
    // The newly added camera becomes current until SelectCamera runs.
    m_current = Count() - 1;
    return true;
}

bool CaptureDevices::Enumerate(FrameSize& previewSize)
{
    // Clearing first means enumerating again rebuilds the list rather than adding duplicates.
    Release();
    EnsureGstInitialised();
    GstRef<GstDeviceMonitor> monitor(gst_device_monitor_new());
    // PipeWire's provider would otherwise hide the V4L2 nodes it also serves.
    gst_device_monitor_set_show_all_devices(monitor.get(), TRUE);
    gst_device_monitor_add_filter(monitor.get(), "Video/Source", nullptr);
    GList* devices = gst_device_monitor_get_devices(monitor.get());
    // First pass: collect every node path that V4L2 itself reports, so the second pass can skip
    // PipeWire entries for the same nodes.
    std::vector<std::string> v4l2Paths;
    for (GList* l = devices; l; l = l->next) {
        StructureRef props(gst_device_get_properties(GST_DEVICE(l->data)));
        if (StructureString(props.get(), "device.api") == "v4l2")
            v4l2Paths.push_back(StructureString(props.get(), "device.path"));
    }
    for (GList* l = devices; l; l = l->next) {
        auto* device = GST_DEVICE(l->data);
        StructureRef props(gst_device_get_properties(device));
        // The same V4L2 node seen through PipeWire is one camera, not two.
        const std::string viaPipeWire = StructureString(props.get(), "api.v4l2.path");
        if (StructureString(props.get(), "device.api") == "pipewire" && !viaPipeWire.empty() &&
            std::find(v4l2Paths.begin(), v4l2Paths.end(), viaPipeWire) != v4l2Paths.end())
            continue;
        AddDevice(device, previewSize);
    }
    g_list_free_full(devices, gst_object_unref);
    return !m_cameras.empty();
}

void CaptureDevices::Release()
{
    m_cameras.clear();
    m_current = -1;
}

// Chooses the first camera whose ids match the stored pair and that has an element, or camera 0
// otherwise. The choice is written back, so settings name the camera in use from then on.
GstElement* CaptureDevices::SelectCamera()
{
    if (m_cameras.empty())
        return nullptr;
    const std::string vid = ReadSettingString(kSectionDevice, kKeySelectedVid);
    const std::string pid = ReadSettingString(kSectionDevice, kKeySelectedPid);
    int chosen = 0;
    if (!vid.empty() && !pid.empty()) {
        for (int i = 0; i < Count(); ++i) {
            if (EqualsNoCase(At(i).vid, vid) && EqualsNoCase(At(i).pid, pid)) {
                if (At(i).filter)
                    chosen = i;
                break;
            }
        }
    }
    m_current = chosen;
    WriteSettingString(kSectionDevice, kKeySelectedVid, At(chosen).vid);
    WriteSettingString(kSectionDevice, kKeySelectedPid, At(chosen).pid);
    return At(chosen).filter.get();
}

bool CaptureDevices::RemoveCamera(int index)
{
    if (index < 0 || index >= Count())
        return false;
    m_cameras.erase(m_cameras.begin() + index);
    // Keeps m_current on the same camera after the erase shifts later indices down. Removing the
    // current camera leaves none selected.
    if (m_current == index)
        m_current = -1;
    else if (m_current > index)
        --m_current;
    return true;
}

const CaptureDevice* CaptureDevices::Current() const
{
    return m_current >= 0 && m_current < Count() ? &At(m_current) : nullptr;
}

bool CaptureDevices::StoredSelectionIsOneOf(std::initializer_list<UsbIds> models)
{
    std::string vid = ReadSettingString(kSectionDevice, kKeySelectedVid);
    std::string pid = ReadSettingString(kSectionDevice, kKeySelectedPid);
    // When nothing has been stored yet, the first camera is adopted and saved as the selection
    // before the comparison.
    if ((vid.empty() || pid.empty()) && !m_cameras.empty()) {
        vid = At(0).vid;
        pid = At(0).pid;
        WriteSettingString(kSectionDevice, kKeySelectedVid, vid);
        WriteSettingString(kSectionDevice, kKeySelectedPid, pid);
    }
    return std::any_of(models.begin(), models.end(), [&](const UsbIds& model) {
        return EqualsNoCase(vid, model.vid) && EqualsNoCase(pid, model.pid);
    });
}

namespace {
// Either dimension is enough: 2592 x 1944 counts, 1920 x 1080 does not.
bool IsLargePreview(FrameSize size) { return size.width >= 2592 || size.height >= 1944; }
} // namespace

bool CaptureDevices::IsDirectRenderModel(FrameSize previewSize)
{
    if (!IsChineseSystemLanguage() || !IsLargePreview(previewSize))
        return false;
    return StoredSelectionIsOneOf({{"05a9", "1550"}, {"0c45", "6242"}, {"0ac8", "3370"}});
}

bool CaptureDevices::IsStopRebuildModel() { return StoredSelectionIsOneOf({{"0c45", "6242"}}); }

bool CaptureDevices::IsLegacyRendererModel(FrameSize previewSize)
{
    if (!IsLargePreview(previewSize))
        return false;
    return StoredSelectionIsOneOf({{"05b9", "1550"}, {"0ac8", "3370"}});
}

GstRef<GstDevice> CaptureDevices::FindAudioSource()
{
    EnsureGstInitialised();
    GstRef<GstDeviceMonitor> monitor(gst_device_monitor_new());
    gst_device_monitor_set_show_all_devices(monitor.get(), TRUE);
    gst_device_monitor_add_filter(monitor.get(), "Audio/Source", nullptr);
    GList* devices = gst_device_monitor_get_devices(monitor.get());
    GstRef<GstDevice> found;
    // Skips monitor sources, detected by device.class or by a display name that starts with
    // "Monitor of", and returns the first other audio source. RefObject gives `found` its own
    // reference, so freeing the list afterwards does not release it.
    for (GList* l = devices; l && !found; l = l->next) {
        auto* device = GST_DEVICE(l->data);
        StructureRef props(gst_device_get_properties(device));
        const std::string name = TakeGString(gst_device_get_display_name(device));
        if (StructureString(props.get(), "device.class") == "monitor" ||
            name.rfind("Monitor of", 0) == 0)
            continue;
        found = RefObject(device);
    }
    g_list_free_full(devices, gst_object_unref);
    return found;
}

} // namespace camlyn
